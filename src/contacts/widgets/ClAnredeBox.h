#pragma once
#include "framework/widgets/ClListbox.h"

class Persons;

// The salutations: a title ("Herr", "Frau", "Firma", ...) and the letter's
// opening line for it.
class ClAnredeBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClAnredeBox(Persons& pers, QWidget* parent = nullptr);
    // Opens the list modally; true when it was closed with OK.
    bool openAnredeBox();

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
};
