/*
 * Edits the payments of one document in a modal list and reports whether the document has to be
 * laid out again. openAnzahlung fetches the payment array, runs the shared list on it and passes
 * the outcome to finishAnzahlungen. Amounts take their own path for display and input, because
 * they are stored as numbers but typed as text; the other columns use the base list's handling.
 * The list object is made on first use and kept until resetAnzahlungBox deletes it.
 */
#include "documents/widgets/ClAnzahlungBox.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktLookups.h"
#include "documents/texts/Anzahlungen.h"
#include "framework/list/RecordCells.h"
#include "framework/widgets/ClTableView.h"

#include <QPointer>

namespace {
enum class AnzahlungColumn { Betrag };
constexpr ColumnSlot<AnzahlungColumn> anzahlungColumns[] = {{"Betrag", AnzahlungColumn::Betrag}};
} // namespace

class ClAnzahlungBox::Cells final : public RecordCells {
public:
    int columnSlot(const QString& ident) const override { return columnSlotOf(anzahlungColumns, ident); }
    QString text(const ListColumn&, const Dict& entry, int) override { return anzahlungBetragText(entry); }
};

ClAnzahlungBox::ClAnzahlungBox(QWidget* parent)
    : ClListbox(QStringLiteral("AnzahlungBox"), parent), cells_(std::make_unique<Cells>())
{
    setCells(*cells_);
    setWindowTitle(QStringLiteral("Anzahlungen/Teilzahlungen"));
    addColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), true, 100);
    addColumn(QStringLiteral("Betrag"), QStringLiteral("Betrag"), true, 110);
    addColumn(QStringLiteral("Text"), QStringLiteral("Bemerkung"), true, 280);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(560, 340);
}

ClAnzahlungBox::~ClAnzahlungBox() = default;

int64_t ClAnzahlungBox::openAnzahlungBox(const Array& payments, const QString& title)
{
    setWindowTitle(title);
    return openListbox(payments);
}

QStringList ClAnzahlungBox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}

bool ClAnzahlungBox::shouldEdit(const ListColumn& column, int row)
{
    // An amount can be edited wherever the row stands for a stored entry; for the other columns
    // the base class decides.
    if (column.ident == QLatin1String("Betrag")) return disp().indexAt(row) >= 0;
    return ClListbox::shouldEdit(column, row);
}

void ClAnzahlungBox::setCellValue(const ListColumn& column, int row, const QVariant& value)
{
    if (column.ident != QLatin1String("Betrag")) {
        ClListbox::setCellValue(column, row, value);
        return;
    }
    const int i = disp().indexAt(row);
    if (i < 0) return;
    // The amount is set through entry itself, without writing it back to the store; setChanged
    // further down just marks row i. After unreadable input that mark is never reached.
    Dict entry = listStore().dict(i);
    if (!setAnzahlungBetrag(entry, value.toString())) {
        // Nothing is stored; the cell is edited once more.
        errBox(fmt(QStringLiteral("„%@“ ist kein Betrag.||Bitte einen Betrag wie 1.234,50 eingeben."), value.toString()));
        editCellAgain(row, column.ident);
        return;
    }
    listStore().setChanged(i);
    session().noteChanged();
}

namespace {
QPointer<ClAnzahlungBox>& shared()
{
    // A QPointer turns null when its widget is deleted, so the next anzahlungBox() call builds a
    // new list instead of returning a dead one.
    static QPointer<ClAnzahlungBox> box;
    return box;
}
} // namespace

ClAnzahlungBox* anzahlungBox()
{
    if (!shared()) {
        shared() = new ClAnzahlungBox;
        shared()->awakeFromNib();
    }
    return shared();
}

void resetAnzahlungBox() { delete shared().data(); }

bool openAnzahlung(int fPos)
{
    Documents& docs = documents();
    if (!docs.store().contains(fPos)) return false;
    // Has to be read before anzahlungArray, which makes the array on first use; afterwards the key
    // would be there in either case.
    const bool had = docs.dict(fPos).contains(KEY("AnzahlungArray"));
    const Array payments = anzahlungArray(docs, fPos);
    const Link link = docs.record(fPos)->f_link;
    ClAnzahlungBox* box = anzahlungBox();
    const int64_t exit = box->openAnzahlungBox(payments, QStringLiteral("Anzahlungen/Teilzahlungen"));
    // The list ran modally: the document may have moved in the table meanwhile.
    const int at = findFakturByLink(docs, link);
    // The document is gone from the table, so there is nothing left to finish and no new layout is
    // asked for.
    if (at < 0) return false;
    // A change counts only together with OK: exit 1 passes false even when cells were edited.
    return finishAnzahlungen(docs, at, had, exit == 0 && box->listChanged());
}
