/*
 * Decides which depreciation entries the list shows and turns them into cells, totals and a window
 * title. afaDisplay() collects record indices in the ListState, and AfaCells later maps a shown
 * row back to its record to produce the text. A header click goes through sortAfaColumn(), which
 * saves the choice and lets AfaStore reorder the table. Amounts depend on the main currency in
 * tavo.euro.
 */
#include "bookkeeping/afa/AfaList.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/DateText.h"
#include "framework/list/ListState.h"

namespace {
// columnSlot() looks a column up here and text() switches on the slot, so a new column needs both
// a row here and a case there.
const ColumnSlot<AfaColumn> afaColumns[] = {
    {"Datum", AfaColumn::Datum},
    {"Nettopreis", AfaColumn::Nettopreis},
    {"Mwstbetrag", AfaColumn::Mwstbetrag},
    {"Jahre", AfaColumn::Jahre},
};

struct SortEntry {
    const char* column;
    int mode;
};
// The numbers must agree with the cases of afaKey() in the store, which picks the sort value by
// them.
constexpr SortEntry sortModes[] = {{"Datum", 0},      {"ChangeTime", 1}, {"Name", 2},  {"Nettopreis", 3},
                                   {"Mwstbetrag", 4}, {"Jahre", 5},      {"Remark", 6}};
} // namespace

void afaDisplay(ListState& state, const Books& books, int64_t filter)
{
    const AfaStore& afa = books.afa();
    state.beginDisplay();
    for (int i = 0; i < afa.count(); ++i) {
        const bool deleted = (afa.record(i)->bit & recordDeleted) != 0;
        bool shows = false;
        switch (filter) {
        case AfaFilter::all: shows = !deleted; break;
        case AfaFilter::changed: shows = !deleted && dicBool(afa.dict(i), KEY("Changed")); break;
        // The deleted bit is not looked at here, so a deleted entry that still has one of the two
        // keys is shown as well.
        case AfaFilter::unsynced: {
            const Dict d = afa.dict(i);
            shows = d.contains(KEY("ChangeSet")) || d.contains(KEY("SyncArray"));
            break;
        }
        case AfaFilter::deleted: shows = deleted; break;
        default: break;
        }
        // The search is asked only about entries the filter lets through; an unknown filter value
        // shows none.
        if (shows && state.compareAllStrings(i)) state.appendToDisplay(i);
    }
    state.endDisplay();
}

QString afaWindowTitle(bool unsaved)
{
    return fmt(QStringLiteral("%@%@ %@/ Abschreibung für Abnutzung (AfA)"), unsaved ? QStringLiteral("* ") : QString(),
               g.progName, versionText(g.progVersion, g.betaBuild));
}

QString afaInfoLine(const Books& books, const std::vector<int>& markedShown, int64_t selectedRows, int64_t displayed)
{
    const AfaStore& afa = books.afa();
    int64_t sum = 0;
    // Each price is converted before it is added, because the entries may be in different
    // currencies. Indices without a record are skipped.
    for (int i : markedShown)
        if (const AfaRecord* r = afa.record(i)) sum += convertCurrency(r->nettopreis, (r->b_bit & afaEuro) ? 1 : 0, tavo.euro);
    const QString debug =
        g.debug ? fmt(QStringLiteral(" %ld %ld"), int64_t(afa.count()), int64_t(afa.dicts().size())) : QString();
    return fmt(QStringLiteral("Summe: %@ %@   Markiert: %ld    Angezeigt: %ld    Alle: %ld%@"),
               currencySymbol(tavo.euro), amountText(sum, QString(), true), selectedRows, displayed,
               int64_t(afa.liveCount()), debug);
}

int afaSortMode(const QString& column)
{
    for (const SortEntry& e : sortModes)
        if (column == QLatin1String(e.column)) return e.mode;
    return -1;
}

// The key and the direction are saved before the column is checked, so they are kept even when the
// result is false. The direction has to be in the table header before sortAfa(), which reads it
// from there.
bool sortAfaColumn(Books& books, const QString& column, bool ascending)
{
    Dict root = books.root();
    Dict base = dicDict(root, KEY("AfaBaseDic"));
    dicSetString(base, KEY("SortKey"), column);
    dicSetBool(base, KEY("SortReverse"), ascending);
    AfaStore& afa = books.afa();
    afa.table()->sortDirection = ascending ? 1 : 0;
    afa.setListChanged(true);
    const int mode = afaSortMode(column);
    if (mode < 0) return false;
    afa.sortAfa(mode);
    return true;
}

QString afaMoneyText(int64_t cents, bool euro)
{
    // The flag becomes the same 1 or 0 that tavo.euro is compared with: with tavo.euro at 1, a
    // euro entry shows the bare amount and any other gets its symbol in front.
    const int currency = euro ? 1 : 0;
    const QString amount = amountText(cents, QString(), true);
    return currency == tavo.euro ? amount : currencySymbol(currency) + QLatin1Char(' ') + amount;
}

// ---- Cells

int AfaCells::columnSlot(const QString& ident) const { return columnSlotOf(afaColumns, ident); }

QString AfaCells::text(const ListColumn& column, const Dict& entry, int row)
{
    const AfaStore& afa = books_->afa();
    int i = afa.recordOfRow(row);
    // The row's record is the one of the display column; one moved since is found by its Link.
    if (i < 0 || !afa.dict(i).sameAs(entry)) i = afa.indexOfLink(Link(uint32_t(dicLong(entry, KEY("Link")))));
    // When the Link finds nothing either, the index is -1, record() gives null and the cell stays
    // empty.
    const AfaRecord* r = afa.record(i);
    if (!r) return QString();
    const bool euro = r->b_bit & afaEuro;
    switch (AfaColumn(column.slot)) {
    // Day number 0 means no purchase date and shows as an empty cell.
    case AfaColumn::Datum: return r->kaufdatum ? dayNumberText(r->kaufdatum, 1) : QString();
    case AfaColumn::Nettopreis: return afaMoneyText(r->nettopreis, euro);
    case AfaColumn::Mwstbetrag: return afaMoneyText(AfaStore::vatAmount(*r), euro);
    case AfaColumn::Jahre: return fmt(QStringLiteral("%ld"), int64_t(r->jahre));
    }
    return QString();
}
