/*
 * Lists the payment methods and lets the user edit them in the cells. The number columns take a
 * path of their own in both directions: ZahlartCells turns the stored values into text, and
 * setCellValue parses the typed text back into the record, while other columns go to the base
 * list. Deleting first asks whether a method is in use.
 */
#include "contacts/widgets/ClZahlart.h"

#include "contacts/picklists/ZahlartUse.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"

namespace {
// The number columns: terms and discount as numbers, the switches as "Ja".
class ZahlartCells final : public RecordCells {
public:
    // The slot found here comes back in column.slot, where text() casts it to ZahlartNumberColumn,
    // so the table and the enum must keep the same order.
    int columnSlot(const QString& ident) const override { return columnSlotOf(zahlartNumberColumns, ident); }
    QString text(const ListColumn& column, const Dict& method, int) override
    {
        return zahlartNumberText(method, ZahlartNumberColumn(column.slot));
    }
};
} // namespace

ClZahlart::ClZahlart(Persons& pers, QWidget* parent)
    : ClListbox(pers.zahlarten(), parent), pers_(&pers), cells_(std::make_unique<ZahlartCells>())
{
    setCells(*cells_);
    setWindowTitle(QStringLiteral("Zahlarten"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Zahlart"), true, 180);
    addColumn(QStringLiteral("Zahlfrist"), QStringLiteral("Zahlfrist"), true, 70);
    addColumn(QStringLiteral("Skontofrist"), QStringLiteral("Skontofrist"), true, 80);
    addColumn(QStringLiteral("SkontoProz"), QStringLiteral("Skonto %"), true, 70);
    addColumn(QStringLiteral("Mahnfrist"), QStringLiteral("Mahnfrist"), true, 70);
    addColumn(QStringLiteral("Netto"), QStringLiteral("Netto"), true, 60);
    addColumn(QStringLiteral("Lastschrift"), QStringLiteral("Lastschrift"), true, 80);
    addColumn(QStringLiteral("UxZeile"), QStringLiteral("Zeile im Formular"), false, 200);
    addColumn(QStringLiteral("Link"), QStringLiteral("Link"), false, 60);
    setColumnCheckBox(QStringLiteral("Netto"));
    addFilterItem(QStringLiteral("Alle"), 0);
    addFilterItem(QStringLiteral("Gelöschte"), 5);
    resize(720, 360);
}

bool ClZahlart::openZahlartBox() { return openListbox(listStore().data()) != 0; }

void ClZahlart::deleteEntry()
{
    std::vector<int> rows = selectedRows();
    // In ascending order the message is about the topmost method in use. The whole selection is
    // checked before anything is deleted: with rows 2, 5 and 7 selected and 5 in use, all three
    // stay.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (std::optional<QString> use = zahlartInUse(*pers_, listStore().dict(disp().indexAt(row)))) {
            errBox(*use);
            return;
        }
    ClListbox::deleteEntry();
}

void ClZahlart::setCellValue(const ListColumn& column, int row, const QVariant& value)
{
    const int i = disp().indexAt(row);
    if (i < 0) return;
    Dict method = listStore().dict(i);
    // False leaves the value to the base list. The record is not put back after a successful
    // change, so method must refer to the stored data and not to a separate copy.
    if (!setZahlartNumber(method, column.ident, value.toString())) {
        ClListbox::setCellValue(column, row, value);
        return;
    }
    // The base method is not called on this path, so the record, the session and the toolbar have
    // to be told of the change here.
    listStore().setChanged(i);
    session().noteChanged();
    validateToolbar();
}

QStringList ClZahlart::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Searchfield"), QStringLiteral("Font"), QStringLiteral("Color")};
}
