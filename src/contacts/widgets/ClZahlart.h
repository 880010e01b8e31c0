#pragma once
#include "framework/list/RecordCells.h"
#include "framework/widgets/ClListbox.h"

#include <memory>

class Persons;

// The payment methods of the persons: terms, discount and direct debit,
// edited in the cells; a method still in use is never deleted.
class ClZahlart : public ClListbox {
    Q_OBJECT
public:
    explicit ClZahlart(Persons& pers, QWidget* parent = nullptr);

    // Opens the list modally; true when it was closed with other than OK.
    bool openZahlartBox();
    void deleteEntry() override;

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
    void setCellValue(const ListColumn& column, int row, const QVariant& value) override;

private:
    Persons* pers_;
    std::unique_ptr<RecordCells> cells_;
};
