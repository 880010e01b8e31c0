#pragma once
#include "framework/widgets/ClListbox.h"

// The templates of serial e-mails: renamed, reordered and deleted here.
class ClMailTextListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClMailTextListbox(QWidget* parent = nullptr);
    // Runs the list modally on the templates; true when it was cancelled.
    bool openMailTextListbox(const Array& templates);

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
};

ClMailTextListbox* mailTextListbox();
void resetMailTextListbox();
