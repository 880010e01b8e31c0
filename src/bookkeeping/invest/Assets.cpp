/*
 * Builds one row a year by moving the stored period to that year, having the totals counted again
 * and reading the sums they leave in the account and group records. The names from the settings
 * are turned into indexes once, before the loop, with -1 for a name not found. Expenses so far,
 * the assets of the year before and the last ten growth figures pass from one round to the next,
 * so the years must run upwards without a gap. The view switches changed for the run are put back
 * at the end.
 */
#include "bookkeeping/invest/Assets.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/invest/Performance.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/units/DayNumbers.h"

#include <algorithm>
#include <array>
#include <deque>
#include <numeric>

namespace {
// The type of the argument picks between the two forms: an amount must arrive as int64_t to be
// stored as a whole number.
void setNonZero(Dict& d, Key k, int64_t v)
{
    if (v == 0) d.remove(k);
    else dicSetLong(d, k, v);
}
void setNonZero(Dict& d, Key k, double v)
{
    if (v == 0) d.remove(k);
    else dicSetDouble(d, k, v);
}

int groupByName(const AccountGroupStore& groups, const QString& name)
{
    // An empty setting must not match a group without a name. Otherwise the first money group of
    // that name wins, deleted ones being passed over.
    if (name.isEmpty()) return -1;
    for (int i = 0; i < groups.count(); ++i) {
        const ProfitRecord* r = groups.record(i);
        if (r && !(r->bit & recordDeleted) && r->geld && dicString(groups.dict(i), KEY("Name")) == name) return i;
    }
    return -1;
}
int kontoByName(const AccountStore& konten, const QString& name)
{
    if (name.isEmpty()) return -1;
    for (int i = 0; i < konten.count(); ++i) {
        const KontoRecord* r = konten.record(i);
        if (r && !(r->bit & recordDeleted) && dicString(konten.dict(i), KEY("Name")) == name) return i;
    }
    return -1;
}
} // namespace

std::optional<Array> calcAssets(Books& books, const InvestSettings& settings, int currentYear)
{
    // Checked before any switch or period is touched, since this way out restores nothing.
    if (!bookingsSortedByDate(books)) return std::nullopt;
    AccountStore& konten = books.konten();
    AccountGroupStore& groups = books.gruppen();
    // Fonds, ETFs, Aktien, Festgeld, Rente.
    const std::array<int, 5> classes = {groupByName(groups, settings.groupFonds), groupByName(groups, settings.groupEtfs),
                                        groupByName(groups, settings.groupAktien),
                                        groupByName(groups, settings.groupFestgeld),
                                        groupByName(groups, settings.groupRente)};
    const std::array<int, 2> freelance = {kontoByName(konten, settings.freelance1), kontoByName(konten, settings.freelance2)};
    const std::array<int, 2> privat = {kontoByName(konten, settings.private1), kontoByName(konten, settings.private2)};
    const int vat = kontoByName(konten, settings.vatPrepayment);

    KontoView& view = books.view();
    // A copy, because view is a reference through which the switches change below.
    const KontoView before = view;
    // The user's gross display is a stored setting: it gets its value back too.
    const bool bruttoBefore = prefBool(KEY("ShowKontoBrutto"), false);
    view.hausBrutto = true;
    view.showHidden = true;
    prefSetBool(KEY("ShowKontoBrutto"), true);

    Array rows;
    int64_t ausgabenAcc = 0, previousGesamt = 0;
    std::deque<double> lastProz;
    std::deque<int64_t> lastDiff;
    for (int year = firstAssetYear; year <= currentYear; ++year) {
        prefSetLong(KEY("TimeStart"), dayNumberOfQDate(QDate(year, 1, 1)));
        prefSetLong(KEY("TimeEnd"), dayNumberOfQDate(QDate(year, 12, 31)));
        prefSetLong(KEY("AktJahr"), year);
        // The period is one of the totals' inputs: every year is computed anew.
        books.totals().calcKontoSummen(false);

        int64_t ausgaben = 0, einnahmen = 0, freiberufler = 0, privatSum = 0;
        for (int i = 0; i < konten.count(); ++i) {
            const KontoRecord* r = konten.record(i);
            if (!r || (r->bit & recordDeleted)) continue;
            // Income is tested first, so an income account is never counted as an expense. A vat
            // of -1 equals no index and leaves nothing out.
            if (r->b & kontoEinnahme) einnahmen += r->summe;
            else if (!(r->b & (kontoGeldkto | kontoIgnore)) && i != vat) ausgaben += r->summe;
        }
        for (int i : freelance)
            if (i >= 0) freiberufler += konten.record(i)->summe;
        for (int i : privat)
            if (i >= 0) privatSum += konten.record(i)->summe;
        std::array<int64_t, 5> classSum{};
        // Each class is cut to whole units on its own and Gesamt adds the cut values, so a row's
        // columns add up: 1999 and 1999 cents give 19 + 19 = 38, not 39.
        for (size_t c = 0; c < classes.size(); ++c)
            if (classes[c] >= 0) classSum[c] = groups.record(classes[c])->summe / 100;
        int64_t cashCents = 0;
        for (int i = 0; i < groups.count(); ++i) {
            const ProfitRecord* r = groups.record(i);
            if (!r || (r->bit & recordDeleted) || !r->geld) continue;
            // A group that is one of the classes must not count as cash again. Cash is gathered in
            // cents and cut once, after the loop.
            if (std::find(classes.begin(), classes.end(), i) != classes.end()) continue;
            if (dicBool(groups.dict(i), KEY("Ignore"))) continue;
            cashCents += r->summe;
        }
        const int64_t cash = cashCents / 100;
        const int64_t gesamt = std::accumulate(classSum.begin(), classSum.end(), int64_t(0)) + cash;
        const int64_t ausgabenUnits = ausgaben / 100;
        // The year's expenses go back on top of its assets, so growth is measured before spending.
        // With 1000 the year before, 1050 now and expenses of 50, GesamtAcc is 1100, GesamtDiff
        // 100 and GesamtProz 10.
        const int64_t gesamtAcc = gesamt + ausgabenUnits;

        Dict d;
        dicSetLong(d, KEY("Year"), year);
        setNonZero(d, KEY("Ausgaben"), ausgabenUnits);
        // In the first year the running sum would only repeat Ausgaben; it is still carried on to
        // the next year.
        if (year > firstAssetYear) setNonZero(d, KEY("AusgabenAcc"), ausgabenAcc + ausgabenUnits);
        ausgabenAcc += ausgabenUnits;
        setNonZero(d, KEY("Einnahmen"), einnahmen / 100);
        setNonZero(d, KEY("Freiberufler"), freiberufler / 100);
        setNonZero(d, KEY("Privat"), privatSum / 100);
        const Key classKeys[] = {KEY("Fonds"), KEY("ETFs"), KEY("Aktien"), KEY("Festgeld"), KEY("Rente")};
        for (size_t c = 0; c < classSum.size(); ++c) setNonZero(d, classKeys[c], classSum[c]);
        setNonZero(d, KEY("Cash"), cash);
        setNonZero(d, KEY("Gesamt"), gesamt);
        setNonZero(d, KEY("GesamtAcc"), gesamtAcc);
        double proz = 0;
        int64_t diff = 0;
        if (year > firstAssetYear) {
            // Without assets the year before there is no growth to give.
            if (previousGesamt != 0) proz = double(gesamtAcc) / double(previousGesamt) * 100 - 100;
            diff = gesamtAcc - previousGesamt;
            setNonZero(d, KEY("GesamtProz"), proz);
            setNonZero(d, KEY("GesamtDiff"), diff);
        }
        // The first year's zeros go in as well, but by 1973 ten later years have pushed them out,
        // before the means start in 1975.
        lastProz.push_back(proz);
        lastDiff.push_back(diff);
        if (lastProz.size() > 10) {
            lastProz.pop_front();
            lastDiff.pop_front();
        }
        if (year >= 1975) {
            setNonZero(d, KEY("GesamtProz10"), std::accumulate(lastProz.begin(), lastProz.end(), 0.0) / 10);
            setNonZero(d, KEY("GesamtDiff10"), std::accumulate(lastDiff.begin(), lastDiff.end(), int64_t(0)) / 10);
        }
        // Gesamt and not GesamtAcc, because the next year starts from what is left after spending.
        previousGesamt = gesamt;
        rows.append(Value(d));
    }

    view.hausBrutto = before.hausBrutto;
    view.showHidden = before.showHidden;
    prefSetBool(KEY("ShowKontoBrutto"), bruttoBefore);
    // Counted once more so that the sums in the records fit the restored switches.
    books.totals().calcKontoSummen(false);
    return rows;
}
