#pragma once
#include "framework/widgets/ClListbox.h"

class Persons;

// The payment methods of the persons: terms, discount and direct debit,
// edited in the cells; a method still in use is never deleted.
class ClZahlart : public ClListbox {
    Q_OBJECT
public:
    explicit ClZahlart(Persons& pers, QWidget* parent = nullptr);

    // Opens the list modally; true when it was closed with other than OK.
    bool openZahlartBox();
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
    void deleteEntry() override;
    QString objectValue(const ListColumn& column, int row) override;
    void setCellValue(const ListColumn& column, int row, const QVariant& value) override;
    // "Netto" is a check box of two states.
    int cellCheckState(const ListColumn& column, int row) override;
    bool cellCheckEnabled(const ListColumn& column, int row) override;
    bool cellCheckTristate(const ListColumn& column, int row) override;

private:
    Persons* pers_;
};
