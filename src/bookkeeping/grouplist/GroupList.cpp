/*
 * Turns the account groups and the period's totals into what the list window shows. groupDisplay
 * picks the table indices to show, GroupCells then renders each cell from a group's dictionary and
 * the record found through its Link, and the totals functions format figures already computed
 * elsewhere. Amounts stay whole cents until they become text. A header click goes through
 * sortGroups, which translates the column name to a sort code and leaves the ordering to the
 * store; the same table of codes also serves the way back from code to column.
 */
#include "bookkeeping/grouplist/GroupList.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/PeriodText.h"
#include "framework/list/ListState.h"
#include "framework/store/Link.h"

namespace {
const ColumnSlot<GroupColumn> groupColumns[] = {
    {"Pos", GroupColumn::Pos},         {"Name", GroupColumn::Name},         {"Typ", GroupColumn::Typ},
    {"Gruppe", GroupColumn::Gruppe},   {"Summe", GroupColumn::Summe},       {"Aktiva", GroupColumn::Aktiva},
    {"Passiva", GroupColumn::Passiva}, {"Soll", GroupColumn::Soll},         {"Haben", GroupColumn::Haben},
    {"Soll Priv", GroupColumn::SollPriv}, {"Haben Priv", GroupColumn::HabenPriv}, {"Remark", GroupColumn::Remark},
};

// The codes must agree with the cases in the store's profitKey, which picks the value to compare
// by them. "ChangeTime" has a code although no group column bears that name.
struct SortEntry {
    const char* column;
    int code;
};
constexpr SortEntry sortCodes[] = {{"Typ", 0},      {"ChangeTime", 1}, {"Gruppe", 2},     {"Summe", 3},
                                   {"Name", 4},     {"Aktiva", 5},     {"Passiva", 6},    {"Soll", 7},
                                   {"Haben", 8},    {"Soll Priv", 9},  {"Haben Priv", 10}, {"Remark", 11},
                                   {"Pos", 12}};

// An amount cell: empty for 0.
QString amountCell(int64_t cents) { return cents ? amountText(cents, QString(), true) : QString(); }
// Unlike amountCell this keeps a zero visible, as the totals and the info line need a figure even
// when it is 0.
QString grouped(int64_t cents) { return amountText(cents, QString(), true); }
} // namespace

void groupDisplay(ListState& state, const Books& books, bool showInactive, bool changedOnly)
{
    const AccountGroupStore& groups = books.gruppen();
    // Pending sync counts only when this machine has a station number; without one, changedOnly
    // goes by "Changed" alone.
    const bool network = ownStation() != 0;
    state.beginDisplay();
    for (int i = 0; i < groups.count(); ++i) {
        if (groups.record(i)->bit & recordDeleted) continue;
        Dict d = groups.dict(i);
        // With changedOnly the "Inaktiv" flag is not looked at, so an inactive group with changes
        // shows even while showInactive is false.
        const bool shows = changedOnly ? dicBool(d, KEY("Changed")) || (network && syncServices().hasSyncPending(d))
                                       : showInactive || !dicBool(d, KEY("Inaktiv"));
        if (shows) state.appendToDisplay(i);
    }
    state.endDisplay();
}

QString groupWindowTitle(bool unsaved)
{
    return fmt(QStringLiteral("%@%@ %@ / Kontengruppen / Steuer- & Gewinnberechnung (%@)"),
               unsaved ? QStringLiteral("* ") : QString(), g.progName, versionText(g.progVersion, g.betaBuild),
               periodText(0, 0, 0, 0).trimmed());
}

QString groupInfoLine(const Books& books, const std::vector<int>& markedShown, int64_t selectedRows, int64_t displayed)
{
    const AccountGroupStore& groups = books.gruppen();
    int64_t sum = 0;
    for (int i : markedShown) {
        const ProfitRecord* r = groups.record(i);
        // A marked index may have no record or a deleted one by now; such entries add nothing,
        // though selectedRows is printed as the caller passed it.
        if (!r || (r->bit & recordDeleted)) continue;
        // Expenses count positive and income negative: a group with summe 0, soll_sum 50000 and
        // haben_sum 20000 adds 30000 cents. The private shares are added to both sides in the same
        // way.
        sum += r->summe + r->soll_sum + r->soll_sum_privat - r->haben_sum - r->haben_sum_privat;
    }
    const QString debug = g.debug ? fmt(QStringLiteral(" %ld %ld"), int64_t(groups.count()), int64_t(groups.dicts().size()))
                                  : QString();
    return fmt(QStringLiteral("Summe: %@ %@   Markiert: %ld    Angezeigt: %ld    Alle: %ld%@"), currencySymbol(tavo.euro),
               grouped(sum), selectedRows, displayed, int64_t(groups.liveCount()), debug);
}

int64_t outputVat(const ProfitTotals& t)
{
    int64_t sum = 0;
    for (int64_t v : t.mwstEin) sum += v;
    // Income at a rate missing from the table is counted under its own rate; its VAT is owed all the same.
    for (const ProfitTotals::OtherRate& o : t.otherRates) sum += o.mwst;
    return sum;
}

GroupTotalsTexts groupTotalsTexts(const ProfitTotals& t)
{
    GroupTotalsTexts out;
    out.aktiva = grouped(t.aktiva);
    out.passiva = grouped(t.passiva);
    out.vermoegen = grouped(t.aktiva - t.passiva);
    out.einnahmen = grouped(t.einnahmen);
    out.ausgaben = grouped(t.ausgaben);
    // The sign is tested on the cents and not on the text, so the red flag does not depend on how
    // a negative amount is written.
    const int64_t gewinn = t.einnahmen - t.ausgaben;
    out.gewinn = grouped(gewinn);
    out.gewinnRed = gewinn < 0;
    const int64_t vat = outputVat(t);
    out.mwstEin = grouped(vat);
    out.mwstAus = grouped(t.vorsteuer);
    out.umst = grouped(vat - t.vorsteuer);
    // Red means more input tax than output VAT: with vat 1900 and vorsteuer 2500 the field shows
    // -600 cents and the flag is set.
    out.umstRed = vat < t.vorsteuer;
    return out;
}

QString vatTableCell(const ProfitTotals& t, int row, const QString& column)
{
    // The row indexes the rate and amount arrays directly below, so anything outside 0 to
    // vatTableRows - 1 has to end here.
    if (row < 0 || row >= vatTableRows) return QString();
    // Rates are kept in hundredths of a percent, so 1900 becomes 19 before the percent sign is
    // added.
    if (column == QLatin1String("Satz")) return groupedNumberText(tavo.mwst[row] / 100.0) + QLatin1Char('%');
    if (column == QLatin1String("Netto")) return amountCell(t.nettoEin[row]);
    if (column == QLatin1String("Mwst")) return amountCell(t.mwstEin[row]);
    return QStringLiteral("Not found");
}

int groupSortCode(const QString& column)
{
    for (const SortEntry& e : sortCodes)
        if (column == QLatin1String(e.column)) return e.code;
    return -1;
}

QString groupSortColumn(int sortCode)
{
    // Only the low seven bits name the column, the same mask the store applies: 130 & 127 is 2,
    // which gives "Gruppe".
    for (const SortEntry& e : sortCodes)
        if ((sortCode & 127) == e.code) return QString::fromLatin1(e.column);
    return QString();
}

bool sortGroups(Books& books, const QString& column, bool ascending)
{
    const int code = groupSortCode(column);
    // An unknown column leaves before anything is written, so the stored direction and the current
    // order stay untouched.
    if (code < 0) return false;
    Dict root = books.root();
    Dict base = dicDict(root, KEY("ProfitBaseDic"));
    dicSetBool(base, KEY("SortReverse"), ascending);
    AccountGroupStore& groups = books.gruppen();
    // The byte must be set before sortProfit, which reads the direction from the table. For "Pos"
    // sortProfit sets it to ascending whatever was asked.
    groups.table()->sortDirection = ascending ? 1 : 0;  // the groups' direction byte means ascending
    groups.sortProfit(code);
    return true;
}

// ---- Cells

int GroupCells::columnSlot(const QString& ident) const { return columnSlotOf(groupColumns, ident); }

int GroupCells::indexOf(const Dict& group) const
{
    // The cell functions receive only the dictionary, so its "Link" is the way back to the record,
    // whatever row the group is in.
    return books_->gruppen().indexOfLink(Link(uint32_t(dicLong(group, KEY("Link")))));
}

QString GroupCells::text(const ListColumn& column, const Dict& group, int)
{
    const ProfitRecord* r = books_->gruppen().record(indexOf(group));
    // A dictionary whose Link leads to no record gives an empty cell instead of a null access.
    if (!r) return QString();
    switch (GroupColumn(column.slot)) {
    case GroupColumn::Pos:
        // Debug mode puts the "OpenDialog" value in hex and the dictionary index next to the
        // position.
        if (g.debug)
            return fmt(QStringLiteral("%ld:%lX:%ld"), int64_t(r->listPosition), dicLong(group, KEY("OpenDialog")),
                       int64_t(r->pDicIdx));
        return QString::number(r->listPosition);
    case GroupColumn::Name: return dicString(group, KEY("Name"));
    case GroupColumn::Typ: return r->geld ? QStringLiteral("G") : QStringLiteral(" ");
    case GroupColumn::Gruppe: return QString::number(r->nr);
    case GroupColumn::Summe: return amountCell(r->summe);
    case GroupColumn::Aktiva: return amountCell(r->summe_aktiva);
    case GroupColumn::Passiva: return amountCell(r->summe_passiva);
    case GroupColumn::Soll: return amountCell(r->soll_sum);
    case GroupColumn::Haben: return amountCell(r->haben_sum);
    case GroupColumn::SollPriv: return amountCell(r->soll_sum_privat);
    case GroupColumn::HabenPriv: return amountCell(r->haben_sum_privat);
    case GroupColumn::Remark: return dicString(group, KEY("Bemerk"));
    }
    return QString();
}

QColor GroupCells::textColor(const ListColumn& column, const Dict& group)
{
    const ProfitRecord* r = books_->gruppen().record(indexOf(group));
    if (!r) return QColor();
    switch (GroupColumn(column.slot)) {
    // An invalid QColor stands for no colour of its own; the net sum turns red only below zero, so
    // 0 keeps the default.
    case GroupColumn::Summe: return r->summe < 0 ? QColor(Qt::red) : QColor();
    // Liabilities and expenses are drawn red.
    case GroupColumn::Passiva:
    case GroupColumn::Soll:
    case GroupColumn::SollPriv: return QColor(Qt::red);
    default: return QColor();
    }
}
