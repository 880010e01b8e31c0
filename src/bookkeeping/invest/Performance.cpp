/*
 * Works out the yearly performance of each securities account from the journal. One pass over the
 * bookings gathers a YearRow per year, and a second pass turns these into rows with running sums
 * and returns over several years. calcPerformance first finds the accounts, then runs this for
 * each of them and copies the newest returns into the account's dictionary. All of it relies on a
 * journal sorted by date ascending, because a new year is noticed only when the year rises.
 */
#include "bookkeeping/invest/Performance.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "core/state/Globals.h"

#include <cmath>
#include <map>

namespace {
// A value of 0 stays out of the row.
void setNonZero(Dict& d, Key k, double v)
{
    // Infinite and undefined results are left out as well, so they never reach a cell.
    if (v == 0 || !std::isfinite(v)) d.remove(k);
    else dicSetDouble(d, k, v);
}

// The booking's amount in whole units of the main currency, from its exact
// cents (an amount in the other currency converted in cents first).
double amountOf(const BuchRecord& r)
{
    // The booking carries its own currency mark, and both marks are brought to 0 or 1 for the
    // conversion.
    const int flag = (r.b_bit & buchEuro) ? 1 : 0;
    const int main = tavo.euro ? 1 : 0;
    return double(convertCurrency(r.wert_brutto, flag, main)) / 100.0;
}

// What one year's bookings leave behind: shares and price are the last ones seen, dividends and
// fees are summed. Each year starts from zero, with nothing taken over from the year before.
struct YearRow {
    int year = 0;
    double anteile = 0, kurs = 0, dividende = 0, divAnteile = 0, gebuehren = 0;
};

// The default branch of both key functions below stands for 15, so a new span needs its own case
// in each of them, or it would overwrite the 15-year value.
constexpr int jahrSpans[] = {1, 3, 10, 15};
Key jahrKey(int span)
{
    switch (span) {
    case 1: return KEY("Jahr1");
    case 3: return KEY("Jahr3");
    case 10: return KEY("Jahr10");
    default: return KEY("Jahr15");
    }
}
Key performanceKey(int span)
{
    switch (span) {
    case 1: return KEY("Performance1");
    case 3: return KEY("Performance3");
    case 10: return KEY("Performance10");
    default: return KEY("Performance15");
    }
}

// Puts the value under the key of the account's dictionary (removes it for
// none); whether it changed.
bool putValue(Dict& d, Key k, const Value* v)
{
    const Value* old = d.find(k);
    if (!v) return d.remove(k);
    // An equal number counts as no change, which keeps an account from being marked changed at
    // every calculation.
    if (old && old->isNumber() && old->toDouble() == v->toDouble()) return false;
    d.set(k, *v);
    return true;
}
} // namespace

QString unsortedJournalMessage() { return QStringLiteral("||Zum Umordnen müssen Buchungen nach Datum sortiert sein"); }

bool bookingsSortedByDate(const Books& books)
{
    const RecordListHeader* h = books.bookings().table();
    // Descending by date would put every booking into one row.
    return h && (h->sortCode & 127) == 0 && h->sortDirection == 0;
}

Array calcPerformance1WKN(const Books& books, Link securities, Link dividend, Link fee)
{
    const BookingStore& journal = books.bookings();
    std::vector<YearRow> years;
    // The first row can be 1999 at the earliest; bookings before it find no row and are passed
    // over.
    int lastYear = 1998;
    for (int i = 0; i < journal.count(); ++i) {
        const BuchRecord* r = journal.record(i);
        if (!r || (r->bit & recordDeleted)) continue;
        const int year = yearOfDayNumber(r->date);
        // Done before the account is checked, so a year with bookings of other accounts only gets
        // a row too, and a year without bookings gets none.
        if (year > lastYear) {
            years.push_back(YearRow{year});
            lastYear = year;
        }
        if (years.empty() || r->geldLinkNew != securities) continue;
        YearRow& row = years.back();
        const Dict d = journal.dict(i);
        // The bookings come in date order, so the year's last share count stays, and likewise its
        // last price.
        if (const Value* v = d.find(KEY("SumAnteile")); v && v->isNumber()) row.anteile = v->toDouble();
        if (const Value* v = d.find(KEY("Kurs")); v && v->isNumber())
            row.kurs = euroFactorValue((r->b_bit & buchEuro) ? 1 : 0, v->toDouble());
        const double amount = amountOf(*r);
        if (dividend >= 0 && r->gegenLinkNew == dividend && r->wert_brutto != 0) {
            row.dividende += amount;
            const double kurs = dicDouble(d, KEY("Kurs"));
            row.divAnteile = kurs != 0 ? amount / kurs : 0;
        }
        if (fee >= 0 && r->gegenLinkNew == fee) row.gebuehren += amount;
    }

    Array rows;
    // The empty start row, which also means the result is never empty; calcPerformance relies on
    // that when it takes the last row.
    rows.append(Value(Dict()));
    std::map<int, double> wertDivAccOf;
    double sumDividende = 0, divSumAnteile = 0, divSumProz = 0;
    for (const YearRow& y : years) {
        Dict d;
        dicSetLong(d, KEY("Year"), y.year);
        setNonZero(d, KEY("Anteile"), y.anteile);
        setNonZero(d, KEY("Kurs"), y.kurs);
        setNonZero(d, KEY("Dividende"), y.dividende);
        setNonZero(d, KEY("DivAnteile"), y.divAnteile);
        setNonZero(d, KEY("Gebuehren"), y.gebuehren);
        sumDividende += y.dividende;
        divSumAnteile += y.divAnteile;
        setNonZero(d, KEY("SumDividende"), sumDividende);
        setNonZero(d, KEY("DivSumAnteile"), divSumAnteile);
        setNonZero(d, KEY("DivSumProz"), divSumProz);
        const double wert = y.kurs * y.anteile;
        // With a price of 50 and 4 dividend shares so far this is 50 * (4 / 100 + 1) = 52.
        const double wertDivAcc = y.kurs * (divSumAnteile / 100 + 1);
        setNonZero(d, KEY("Wert"), wert);
        setNonZero(d, KEY("WertDivid"), sumDividende + wert);
        setNonZero(d, KEY("WertDivAcc"), wertDivAcc);
        if (wert != 0) {
            const double divProz = y.dividende * 100 / wert;
            setNonZero(d, KEY("DivProz"), divProz);
            divSumProz += divProz;
        }
        for (int span : jahrSpans) {
            // Looked up by year and not by position, since years may be missing. A base of 0 or
            // less gives no return.
            const auto earlier = wertDivAccOf.find(y.year - span);
            if (earlier == wertDivAccOf.end() || earlier->second <= 0) continue;
            const double w = earlier->second;
            // The gain is spread evenly and not compounded: from 100 to 130 in three years is 30 %
            // / 3 = 10 % a year.
            setNonZero(d, jahrKey(span), (wertDivAcc - w) * 100 / w / span);
        }
        wertDivAccOf[y.year] = wertDivAcc;
        rows.append(Value(d));
    }
    return rows;
}

std::optional<PerformanceResult> calcPerformance(Books& books, const InvestSettings& settings)
{
    if (!bookingsSortedByDate(books)) return std::nullopt;
    AccountStore& konten = books.konten();
    PerformanceResult result;
    // A full pass of its own, because the dividend and fee accounts may stand behind the
    // securities accounts that need their links. The first account of each name is taken.
    for (int i = 0; i < konten.count(); ++i) {
        const KontoRecord* r = konten.record(i);
        if (!r || (r->bit & recordDeleted)) continue;
        const Dict d = konten.dict(i);
        const QString name = dicString(d, KEY("Name"));
        if (dicHas(d, KEY("WKN"))) result.accounts.push_back({r->ktoLink, name, Array()});
        if (result.dividend < 0 && name == settings.dividendAccount) result.dividend = r->ktoLink;
        if (result.fee < 0 && name == settings.feeAccount) result.fee = r->ktoLink;
    }
    for (SecuritiesAccount& a : result.accounts) {
        a.rows = calcPerformance1WKN(books, a.konto, result.dividend, result.fee);
        const int index = konten.findKontoByLink(a.konto, true);
        if (index < 0) continue;
        Dict d = konten.dict(index);
        const int n = a.rows.size();
        const Dict last = a.rows.at(n - 1).toDict();
        // The newest year gives only "PerformanceAkt"; the other figures come from the row before
        // it. With rows for the start, 2021 and 2022, they are those of 2021.
        bool changed = putValue(d, KEY("PerformanceAkt"), last.find(KEY("Jahr1")));
        // With a single year the row before is the empty start row, and the stored figures are
        // removed.
        if (n >= 2) {
            const Dict before = a.rows.at(n - 2).toDict();
            // The |= calls putValue for every span, where || would stop at the first change.
            for (int span : jahrSpans) changed |= putValue(d, performanceKey(span), before.find(jahrKey(span)));
        }
        if (changed) konten.markKontoChanged(index);
    }
    return result;
}
