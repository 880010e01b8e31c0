/*
 * Decides which accounts the list shows and works out the sums, shares and texts around it. The
 * filter fixes the view, money or contra, and the view decides whether an account counts with its
 * balance or its period sum. calcDisp refreshes the totals, gathers the indices that pass both
 * filter and search, and then stores each one's share for the sort. Sums are taken over the chart
 * itself and not over the rows on display, so a search does not alter them.
 */
#include "bookkeeping/accountlist/KontoList.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/accountlist/KontoFilters.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/Money.h"
#include "core/units/PeriodText.h"
#include "framework/list/ListState.h"

namespace {
bool isMoney(const KontoRecord& r) { return (r.b & kontoGeldkto) != 0; }

// What an account counts with in the view: its balance or its period sum.
int64_t viewValue(const KontoRecord& r, bool money) { return money ? r.stand : r.summe; }
} // namespace

KontoList::KontoList(Books& books, ListState& state) : books_(books), state_(state) {}

bool KontoList::moneyView() { return tavo.showGeldkonten != 0; }

// Filter, view setting and stored preference are changed together, since the cells and sums read
// the view setting and not the filter.
void KontoList::setFilter(int64_t filter)
{
    state_.setAktFilter(filter);
    tavo.showGeldkonten = kontoViewKindOfFilter(filter);
    prefSetBool(KEY("ShowGeldkonten"), tavo.showGeldkonten != 0);
}

bool KontoList::passesFilter(int index) const
{
    const AccountStore& konten = books_.konten();
    const KontoRecord* r = konten.record(index);
    if (!r) return false;
    const Dict d = konten.dict(index);
    const bool deleted = (r->bit & recordDeleted) || dicBool(d, KEY("Deleted"));
    const int64_t filter = state_.aktFilter();
    // Has to be asked before deleted accounts are turned away. This filter therefore also lists
    // the account that carries the chart's order.
    if (filter == KontoFilter::Deleted) return deleted;
    if (deleted) return false;
    switch (filter) {
    case KontoFilter::Money: return isMoney(*r) && konten.kontoVisible(*r, true);
    case KontoFilter::Contra: return !isMoney(*r) && konten.kontoVisible(*r, true);
    case KontoFilter::Changed: return dicBool(d, KEY("Changed"));
    case KontoFilter::Unsynced: return dicBool(d, KEY("Changed")) || syncServices().hasSyncPending(d);
    default: return false;
    }
}

// All words must occur, but each may be in either text: "bank giro" finds an account named "Giro"
// with the short form "Bank". Case is ignored.
bool KontoList::matchesSearch(int index) const
{
    const QStringList& words = state_.searchWords().words();
    if (words.isEmpty()) return true;
    const Dict d = books_.konten().dict(index);
    const QString name = dicString(d, KEY("Name")), abk = dicString(d, KEY("Abk"));
    for (const QString& w : words)
        if (!name.contains(w, Qt::CaseInsensitive) && !abk.contains(w, Qt::CaseInsensitive)) return false;
    return true;
}

void KontoList::calcDisp()
{
    // The totals come first, because the shares below are computed from stand and summe.
    books_.totals().calcKontoSummen(false);
    AccountStore& konten = books_.konten();
    state_.beginDisplay();
    for (int i = 0; i < konten.count(); ++i)
        if (passesFilter(i) && matchesSearch(i)) state_.appendToDisplay(i);
    state_.endDisplay();
    // The share is kept where the sort by it reads it.
    for (int i : state_.disp().indices()) {
        // A derived value that is written without marking the account changed, so that rebuilding
        // the display does not queue accounts for the other machines. An old share is removed when
        // there is none now.
        Dict d = konten.dict(i);
        double percent = 0;
        if (share(i, &percent)) dicSetDouble(d, KEY("ProzAnteil"), percent);
        else d.remove(KEY("ProzAnteil"));
    }
}

int64_t KontoList::dispSum() const
{
    const AccountStore& konten = books_.konten();
    const bool money = moneyView();
    const bool showHidden = books_.view().showHidden;
    int64_t sum = 0;
    for (int i = 0; i < konten.count(); ++i) {
        const KontoRecord* r = konten.record(i);
        // Accounts of the other kind are left out, and hidden ones too unless the view shows them.
        if (isMoney(*r) != money || ((r->b & kontoHide) && !showHidden)) continue;
        sum += viewValue(*r, money);
    }
    return sum;
}

bool KontoList::share(int index, double* percent) const
{
    const KontoRecord* r = books_.konten().record(index);
    const int64_t total = dispSum();
    // The total is also 0 when amounts cancel out, such as 500 and -500. No share exists then, and
    // percent is left as it was.
    if (!r || total == 0) return false;
    *percent = double(isMoney(*r) ? r->stand : r->summe) * 100.0 / double(total);
    return true;
}

// Goes by the mark bit in the records, so a marked account counts even if the search has taken it
// off the display.
KontoList::Sums KontoList::markedSums() const
{
    const AccountStore& konten = books_.konten();
    const bool money = moneyView();
    const bool showHidden = books_.view().showHidden;
    Sums s;
    for (int i = 0; i < konten.count(); ++i) {
        const KontoRecord* r = konten.record(i);
        if (!(r->bit & recordMark) || isMoney(*r) != money || ((r->b & kontoHide) && !showHidden)) continue;
        const int64_t v = viewValue(*r, money);
        s.sum += v;
        // Balances are not split, so business and privat stay 0 in the money view.
        if (money) continue;
        // Split per account, as each has its own share: 8000 cents with priv_proz 2500 add 6000 to
        // business and 2000 to privat.
        s.business += mulDiv10000(v, 10000 - r->priv_proz);
        s.privat += mulDiv10000(v, r->priv_proz);
    }
    return s;
}

// The number of selected rows comes from the caller, while the sums come from the marked records.
// The split into business and private appears only in the contra view.
QString KontoList::infoText(int64_t selectedRows) const
{
    const AccountStore& konten = books_.konten();
    const Sums s = markedSums();
    const QString symbol = currencySymbol(tavo.euro != 0 ? 1 : 0);
    // Shows the number of records beside the number of dictionaries.
    const QString debug = g.debug ? fmt(QStringLiteral(" %ld %ld"), int64_t(konten.count()), int64_t(konten.dicts().size()))
                                  : QString();
    const int64_t shown = state_.disp().size(), all = konten.liveCount();
    if (moneyView())
        return fmt(QStringLiteral("Summe: %@ %@   Markiert: %ld    Angezeigt: %ld    Alle: %ld%@"), symbol,
                   amountText(s.sum, QString(), true), selectedRows, shown, all, debug);
    return fmt(QStringLiteral("Summe: %@ %@ (Geschäft: %@ Privat: %@)   Markiert: %ld    Angezeigt: %ld    Alle: %ld%@"),
               symbol, amountText(s.sum, QString(), true), amountText(s.business, QString(), true),
               amountText(s.privat, QString(), true), selectedRows, shown, all, debug);
}

QString KontoList::titleText() const
{
    // The star stands in front as long as the chart reports changes.
    const QString changed = books_.konten().listChanged() ? QStringLiteral("* ") : QString();
    return fmt(QStringLiteral("%@%@ %@ / Konten (%@)"), changed, g.progName, versionText(g.progVersion, g.betaBuild),
               periodText(0, 0, 0, 0).trimmed());
}
