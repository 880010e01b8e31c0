#pragma once
#include "framework/widgets/ClListbox.h"

// The company's mail texts ("OskerEmailArray"), one per workflow step, each
// with a name, a subject and a text; a double click or "Bearbeiten" edits
// the text of the selected one.
class ClOskerEmailListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClOskerEmailListbox(QWidget* parent = nullptr);
    // Runs the list modally; true when it was cancelled.
    bool openOskerEmailListbox();
    void editEntry() override;

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
};

ClOskerEmailListbox* oskerEmailListbox();
void resetOskerEmailListbox();
// The list of the documents file, made when the file has none yet.
Array oskerEmailArray();
