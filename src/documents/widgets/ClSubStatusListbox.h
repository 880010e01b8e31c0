#pragma once
#include "framework/widgets/ClListbox.h"

// The company's additional states of documents ("SubStatusArray"), each with
// its name and Link; a document names its state by Link ("FaktGericht").
// Deleted states stay in the list as deleted, and its order is shared with
// the other machines.
class ClSubStatusListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClSubStatusListbox(QWidget* parent = nullptr);
    // Runs the list modally; true when it was cancelled.
    bool openSubStatusBox();

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
};

ClSubStatusListbox* subStatusListbox();
void resetSubStatusListbox();
