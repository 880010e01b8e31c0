#pragma once
#include "framework/widgets/ClListbox.h"

// The column chooser of every list: a pick list over the list's column
// settings. The check boxes choose the visible columns, "Name" edits a
// title, the colour action colours the marked columns' cells.
class ClColumnBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClColumnBox(QWidget* parent = nullptr);

protected:
    void didAwake() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
};
