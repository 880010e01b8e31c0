#pragma once
#include "framework/widgets/ClListbox.h"

// The company's delivery times ("LieferzeitArray"), offered by the document
// window's delivery-time menu.
class ClLieferzeit : public ClListbox {
    Q_OBJECT
public:
    explicit ClLieferzeit(QWidget* parent = nullptr);
    // Runs the list modally; true when it was cancelled.
    bool openLieferzeitBox();

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
};

ClLieferzeit* lieferzeitListbox();
void resetLieferzeitListbox();
