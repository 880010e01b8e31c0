/*
 * Shows a person's addresses in a list box and guards the first two of them. The cells object
 * supplies the name column, which may have to be put together from several fields, while the list
 * itself comes from the base class. The protection rests on positions in the address array, so
 * moving is switched off and deleting is checked by array index.
 */
#include "contacts/widgets/ClAnsprechpartnerBox.h"

#include "contacts/functions/PersonAddress.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"

namespace {
// "Name": the contact person's name, else the address's name lines.
enum class AddressColumn { Name };
const ColumnSlot<AddressColumn> addressColumns[] = {{"Name", AddressColumn::Name}};

class AddressCells final : public RecordCells {
public:
    int columnSlot(const QString& ident) const override { return columnSlotOf(addressColumns, ident); }
    // The column argument can be ignored because Name is the only slot. A contact name is returned
    // as it stands. Without one, a company with Name1 "Muster" and Name2 "Meier" shows Meier, and
    // Muster if Name2 is empty; an address that is not a company shows Name1.
    QString text(const ListColumn&, const Dict& address, int) override
    {
        const QString name = dicString(address, KEY("Name"));
        if (!name.isEmpty()) return name;
        const QString name1 = dicString(address, KEY("Name1")), name2 = dicString(address, KEY("Name2"));
        if (dicBool(address, KEY("IsFirma"))) return splitNameForDisplay(name2.isEmpty() ? name1 : name2);
        return splitNameForDisplay(name1);
    }
};
} // namespace

ClAnsprechpartnerBox::ClAnsprechpartnerBox(QWidget* parent)
    : ClListbox(QStringLiteral("AnsprechpartnerBox"), parent), cells_(std::make_unique<AddressCells>())
{
    setCells(*cells_);
    setWindowTitle(QStringLiteral("Ansprechpartner"));
    setMinEntrys(2);
    setNoMove(true);  // rows 0 and 1 are the invoice and the delivery address
    addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 220);
    addColumn(QStringLiteral("Position"), QStringLiteral("Position"), true, 120);
    addColumn(QStringLiteral("Abteilung"), QStringLiteral("Abteilung"), true, 120);
    addColumn(QStringLiteral("Telefon"), QStringLiteral("Telefon"), true, 120);
    addColumn(QStringLiteral("E-Mail"), QStringLiteral("E-Mail"), true, 180);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(820, 320);
}

int64_t ClAnsprechpartnerBox::openAnsprechpartnerBox(const Array& addresses) { return openListbox(addresses); }

void ClAnsprechpartnerBox::deleteEntry()
{
    // The displayed row is turned into an array index first, since the two can differ. One
    // protected address in the selection stops the whole deletion: with indices 1 and 3 selected,
    // neither is removed.
    for (int row : selectedRows())
        if (disp().indexAt(row) < 2) {
            errBox(QStringLiteral("Die Rechnungs- und die Lieferadresse können nicht gelöscht werden."));
            return;
        }
    ClListbox::deleteEntry();
}

QStringList ClAnsprechpartnerBox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}
