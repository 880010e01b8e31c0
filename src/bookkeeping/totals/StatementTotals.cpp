/*
 * Derives the money figures of the books from the journal in two walks: calcGeldkontoStand builds
 * the balances of the money accounts and the running balance of each counted booking, calcGewinn
 * the sums of the contra accounts, their groups and the period totals. calcKontoSummen starts
 * both, but only when forced or when a snapshot of the inputs differs from that of the last run.
 * The order is fixed, as calcGewinn takes assets and liabilities from the balances the first walk
 * has written. Results go into the account, group and booking records and into profit_. Euro
 * amounts and those of the other currency are summed apart and joined by Currencies.
 */
#include "bookkeeping/totals/StatementTotals.h"

#include "bookkeeping/Books.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "core/units/ExactRounding.h"
#include "core/units/Money.h"
#include "core/units/Vat.h"

#include <algorithm>
#include <optional>
#include <new>
#include <vector>

namespace {
// The preferences hold 64-bit numbers, a booking's date 16 bits. A bare cast would wrap 70000 to
// 4464 and cut the period short; clamping keeps it at the last day, and a negative value becomes
// day 0.
uint16_t dayOf(int64_t v) { return uint16_t(std::clamp<int64_t>(v, 0, maxDayNumber)); }

// The two currencies with the factor read once per pass (and taken as the
// decimal it is written as); without a usable factor nothing is converted.
class Currencies {
public:
    // Leaves the object in one of three states: factor_ 0 converts nothing, factor_ with mantissa_
    // 0 uses the general conversion, and both set means exact integer arithmetic. A factor of
    // 1.95583, held as mantissa 195583 and exponent -5, gives power_ 100000 and negative_ true.
    Currencies()
    {
        const double f = euroFactor();
        if (f == 0) return;
        const std::optional<DecimalFactor> d = decimalFactorOf(f);
        // With the exponent held to 18, a 64-bit amount times the power of ten stays below 10^37
        // and so fits into __int128.
        if (!d || d->mantissa <= 0 || d->exponent < -18 || d->exponent > 18) {
            factor_ = f;  // the general conversion
            return;
        }
        __int128 p = 1;
        for (int i = 0; i < (d->exponent < 0 ? -d->exponent : d->exponent); ++i) p *= 10;
        mantissa_ = d->mantissa;
        power_ = p;
        negative_ = d->exponent < 0;
        factor_ = f;
    }
    // An amount of the other currency in Euro (divided by the factor), and the other way.
    int64_t otherToEuro(int64_t v) const
    {
        // With the factor 1.95583, 1000 becomes 1000 * 100000 / 195583 = 511.29, rounded to 511.
        // If the general conversion has no result, the amount is passed on unchanged.
        if (v == 0 || factor_ == 0) return v;
        if (mantissa_ == 0) return divideByFactor(v, factor_, Rounding::HalfAwayFromZero).value_or(v);
        return negative_ ? divideRounded(__int128(v) * power_, mantissa_, Rounding::HalfAwayFromZero)
                         : divideRounded(__int128(v), __int128(mantissa_) * power_, Rounding::HalfAwayFromZero);
    }
    int64_t euroToOther(int64_t v) const
    {
        // The reverse multiplies: 1000 becomes 1000 * 195583 / 100000 = 1955.83, rounded to 1956.
        if (v == 0 || factor_ == 0) return v;
        if (mantissa_ == 0) return multiplyByFactor(v, factor_, 1, Rounding::HalfAwayFromZero).value_or(v);
        return negative_ ? divideRounded(__int128(v) * mantissa_, power_, Rounding::HalfAwayFromZero)
                         : divideRounded(__int128(v) * mantissa_ * power_, 1, Rounding::HalfAwayFromZero);
    }
    // A balance kept in both currencies, in the main one.
    int64_t combine(int64_t euro, int64_t other) const
    {
        // Only the part that is not in the main currency is converted and rounded. With Euro as
        // main currency, 500 and 1000 of the other give 500 + 511 = 1011.
        return mainEuro_ ? euro + otherToEuro(other) : euroToOther(euro) + other;
    }

private:
    bool mainEuro_ = tavo.euro != 0;
    double factor_ = 0;
    // Zero means that the factor has no usable decimal form; both conversions test this before
    // they divide by it.
    int64_t mantissa_ = 0;
    __int128 power_ = 1;
    bool negative_ = false;
};

bool isMoney(const KontoRecord& r) { return r.b & kontoGeldkto; }
bool isDeleted(uint16_t bit) { return bit & recordDeleted; }

// The indices of the booking's money and contra account; false, with the
// missing one reported, when either is not in the chart: such a booking is
// never counted on an account it does not name.
inline bool accountsOf(const BookingStore& journal, const LinkLookup& look, const BuchRecord& r, int b, int* g, int* c)
{
    *g = look.find(r.geldLinkNew);
    *c = look.find(r.gegenLinkNew);
    if (*g >= 0 && *c >= 0) return true;
    // The indices are known to be incomplete here; these two searches are made for their report,
    // and their answers are not used. Callers must skip the booking, since g or c may be negative.
    journal.findGeldKonto(b);
    journal.findGegenKonto(b);
    return false;
}
} // namespace

void StatementTotals::reset()
{
    profit_ = ProfitTotals();
    // Without this the next call could find equal inputs and keep the figures of the former state.
    valid_ = false;
}

// Collects what decides the results, compared member by member in calcKontoSummen. A further
// setting read by either walk has to be added here too, or changing it would leave the old figures
// standing.
StatementTotals::Inputs StatementTotals::currentInputs() const
{
    Inputs in;
    in.generations = {books_.bookings().generation(), books_.konten().generation(), books_.gruppen().generation()};
    in.timeStart = prefLong(KEY("TimeStart"), 0);
    in.timeEnd = prefLong(KEY("TimeEnd"), maxDayNumber);
    in.euroFactor = euroFactor();
    in.euro = tavo.euro != 0;
    in.brutto = prefBool(KEY("ShowKontoBrutto"), false);
    in.hausBrutto = books_.view().hausBrutto;
    in.showHidden = books_.view().showHidden;
    std::copy(std::begin(tavo.mwst), std::end(tavo.mwst), in.mwst.begin());
    in.saldoKonto = books_.ctx().saldoKontoLink;
    // The sort order counts as an input because the running balances are built in journal order
    // and saldoInOrder is derived from it.
    const RecordListHeader* h = books_.bookings().table();
    in.sortCode = h->sortCode;
    in.sortDirection = h->sortDirection;
    return in;
}

void StatementTotals::calcKontoSummen(bool force)
{
    const Inputs in = currentInputs();
    if (!force && valid_ && in == last_) return;
    calcGeldkontoStand(dayOf(in.timeEnd));
    calcGewinn();
    last_ = in;
    valid_ = true;
}

const ProfitTotals& StatementTotals::profit()
{
    // The reference returned below points to the member itself, so the next recalculation changes
    // what a caller still holds.
    calcKontoSummen(false);
    return profit_;
}

// Clears the accounts, walks the journal once up to and including the day, then joins the
// currencies and sums the groups. During the walk a record's stand and summe hold the Euro part
// alone; otherStand and otherSumme hold the rest under the same account index.
void StatementTotals::calcGeldkontoStand(uint16_t day)
{
    AccountStore& konten = books_.konten();
    AccountGroupStore& groups = books_.gruppen();
    BookingStore& journal = books_.bookings();
    const int nk = konten.count();
    std::vector<int64_t> otherStand, otherSumme;
    std::vector<double> fondAnteile;
    std::vector<uint8_t> securities;
    // All the memory is obtained before the first record is touched, so a failure here leaves no
    // half-cleared balances.
    try {
        otherStand.assign(size_t(nk), 0);
        otherSumme.assign(size_t(nk), 0);
        fondAnteile.assign(size_t(nk), 0);
        securities.assign(size_t(nk), 0);
    } catch (const std::bad_alloc&) {
        logError(QStringLiteral("calcGeldkontoStand: Malloc Error"));
        return;
    }
    const int64_t timeStart = prefLong(KEY("TimeStart"), 0);
    const Currencies cur;

    // Every account starts again, so that bookings on a deleted or a contra
    // account cannot pile up over the runs; money accounts from their opening balance.
    for (int i = 0; i < nk; ++i) {
        KontoRecord* k = konten.record(i);
        k->stand = 0;
        if (!isMoney(*k)) continue;
        // Only money accounts are cleared here; the summe of a contra account is cleared and built
        // in calcGewinn.
        k->summe = 0;
        Dict d = konten.dict(i);
        // A deleted money account starts at 0, without its opening balance. Otherwise the opening
        // balance goes to the side of the currency it was entered in.
        if (!isDeleted(k->bit)) {
            const int64_t anfang = dicMoney(d, KEY("Anfang"));
            if (k->b & kontoAnfEuro) k->stand = anfang;
            else otherStand[size_t(i)] = anfang;
        }
        if (d.contains(KEY("WKN"))) {
            securities[size_t(i)] = 1;
            dicSetDouble(d, KEY("FondAnteile"), 0);
        }
        dicSetDouble(d, KEY("SumDividende"), 0);
    }
    const RecordListHeader* h = journal.table();
    books_.ctx().saldoInOrder = h->sortCode == 0 && !h->sortDirection;
    const Link saldoKonto = books_.ctx().saldoKontoLink;
    const LinkLookup& look = konten.lookup();
    // From here the accounts are addressed as one array, so none may be added or removed while the
    // walk runs.
    KontoRecord* accounts = nk > 0 ? konten.record(0) : nullptr;

    // One booking's effect on one money account; with setSaldo it gives the booking its running balance.
    auto addKontoStand = [&](int b, BuchRecord& r, int k, int64_t e, int64_t o, bool setSaldo) {
        otherStand[size_t(k)] += o;
        accounts[k].stand += e;
        // Joined from the two running sums, not from converted single bookings, so that rounding
        // does not pile up: ten bookings of 100 at the factor 1.95583 give 511, whereas ten times
        // 51 would be 510.
        if (setSaldo) r.saldo = cur.combine(accounts[k].stand, otherStand[size_t(k)]);
        if (!securities[size_t(k)]) return;
        Dict d = journal.dict(b);
        fondAnteile[size_t(k)] += dicDouble(d, KEY("Anteile"));
        if (setSaldo) dicSetDouble(d, KEY("SumAnteile"), fondAnteile[size_t(k)]);
    };

    const int nb = journal.count();
    BuchRecord* recs = nb > 0 ? journal.record(0) : nullptr;
    for (int b = 0; b < nb; ++b) {
        BuchRecord& r = recs[b];
        int g, c;
        // The account lookup comes last, so that a missing account is reported only for bookings
        // that would count.
        if (isDeleted(r.bit) || r.date > day || !accountsOf(journal, look, r, b, &g, &c)) continue;
        const bool noGeld = r.b_bit & buchNoGeldKto;
        // One of e and o carries the whole amount and the other is 0, which lets the code below
        // add both without asking for the currency again.
        const int64_t e = (r.b_bit & buchEuro) ? r.wert_brutto : 0;
        const int64_t o = (r.b_bit & buchEuro) ? 0 : r.wert_brutto;
        // Such a booking moves nothing on the money account, yet the call below still runs with
        // zeros so that the booking gets its running balance.
        const int64_t em = noGeld ? 0 : e, om = noGeld ? 0 : o;
        // A contra account without the income flag takes money away, and so does a money account
        // as contra: a transfer of 5000 books -5000 on g and +5000 on c.
        const int sign = (accounts[c].b & kontoEinnahme) ? 1 : -1;
        addKontoStand(b, r, g, sign * em, sign * om, true);
        // The balance counts from the first booking, the period sum only from timeStart on.
        if (timeStart <= r.date && !noGeld) {
            accounts[g].summe += sign * e;
            otherSumme[size_t(g)] += sign * o;
        }
        // A booking has room for one running balance. It normally shows that of account g; when
        // the contra account is the chosen saldoKonto, this second call overwrites it.
        if (isMoney(accounts[c])) {
            // A transfer: the contra account receives the money.
            addKontoStand(b, r, c, e, o, saldoKonto != 0 && uint32_t(accounts[c].ktoLink) == uint32_t(saldoKonto));
            if (timeStart <= r.date) {
                accounts[c].summe += e;
                otherSumme[size_t(c)] += o;
            }
        }
    }
    for (int i = 0; i < nk; ++i) {
        KontoRecord& k = accounts[i];
        if (!isMoney(k)) continue;
        k.stand = cur.combine(k.stand, otherStand[size_t(i)]);
        k.summe = cur.combine(k.summe, otherSumme[size_t(i)]);
        if (securities[size_t(i)]) {
            Dict d = konten.dict(i);
            dicSetDouble(d, KEY("FondAnteile"), fondAnteile[size_t(i)]);
        }
    }

    // Money groups: the balances of their visible accounts.
    for (int i = 0; i < groups.count(); ++i) {
        ProfitRecord* p = groups.record(i);
        if (p->geld == 0 || isDeleted(p->bit)) continue;
        p->summe = p->geld_members = p->summe_passiva = p->summe_aktiva = 0;
    }
    for (int i = 0; i < nk; ++i) {
        const KontoRecord& k = accounts[i];
        // An account of no group (Link 0, which the lookup answers with the first group) adds to none.
        if (!isMoney(k) || isDeleted(k.bit) || k.stand == 0 || k.gruppeLink == 0 || !konten.kontoVisible(k, false))
            continue;
        ProfitRecord* p = groups.record(groups.findGruppeByLink(k.gruppeLink, -1));
        if (!p || p->geld == 0) continue;
        p->summe += k.stand;
        p->geld_members += 1;
        // Private money counts in the group's balance and member number but not in its assets and
        // liabilities.
        if (k.b & kontoPrivatGeld) continue;
        if (k.stand < 0) p->summe_passiva -= k.stand;
        else p->summe_aktiva += k.stand;
    }
}

// Works on the period's bookings only, both end days included. Needs the stand of the money
// accounts as calcGeldkontoStand left it.
void StatementTotals::calcGewinn()
{
    AccountStore& konten = books_.konten();
    AccountGroupStore& groups = books_.gruppen();
    BookingStore& journal = books_.bookings();
    BuchContext& ctx = books_.ctx();
    ctx.zeitraumStart = dayOf(prefLong(KEY("TimeStart"), 0));
    ctx.zeitraumEnd = dayOf(prefLong(KEY("TimeEnd"), maxDayNumber));
    profit_ = ProfitTotals();
    ProfitTotals& t = profit_;
    const bool brutto = prefBool(KEY("ShowKontoBrutto"), false);
    const int inputVat = konten.inputVatAccount();
    const int nk = konten.count();
    KontoRecord* accounts = nk > 0 ? konten.record(0) : nullptr;
    for (int i = 0; i < nk; ++i) {
        // The summe of a money account was finished by calcGeldkontoStand and must survive this
        // loop.
        if (isMoney(accounts[i])) continue;
        accounts[i].summe = 0;
        accounts[i].setUmstBetrag(0);
    }
    const LinkLookup& look = konten.lookup();
    auto slotOf = [](int rate) {
        // The first match wins, so when the table holds a rate twice, its income gathers in the
        // lower slot.
        for (int k = 0; k < vatSlotCount; ++k)
            if (tavo.mwst[k] == rate) return k;
        return -1;
    };

    // Both passes over the period's bookings on contra accounts in one walk:
    // the accounts' sums on the full amount, the totals on the business part.
    const int nb = journal.count();
    const BuchRecord* recs = nb > 0 ? journal.record(0) : nullptr;
    for (int b = 0; b < nb; ++b) {
        const BuchRecord& r = recs[b];
        int g, c;
        if (isDeleted(r.bit) || r.date < ctx.zeitraumStart || r.date > ctx.zeitraumEnd
            || !accountsOf(journal, look, r, b, &g, &c))
            continue;
        KontoRecord& contra = accounts[c];
        // Transfers between money accounts are neither income nor expense. Bookings whose money
        // account is not visible stay out as well.
        if (isMoney(contra) || !konten.kontoVisible(accounts[g], false)) continue;
        const int rate = r.umst;
        const int64_t full = journal.buchBetrag(r);
        // Rates are in hundredths of a percent: 11900 gross at 1900 is 10000 net, leaving 1900
        // VAT.
        const int64_t fullNet = netFromGross(full, rate);
        // On the input-VAT account the whole amount is tax, so no net is split off and the gross
        // switch has no effect.
        if (c == inputVat) {
            contra.summe += full;
            contra.setUmstBetrag(contra.umst_betrag() + full);
        } else {
            // The switch changes the account's sum and, through it, the group sums and the soll
            // and haben totals further down; einnahmen, ausgaben and the VAT figures stay the
            // same.
            contra.summe += brutto ? full : fullNet;
            contra.setUmstBetrag(contra.umst_betrag() + full - fullNet);
        }
        const int p = contra.priv_proz;
        if (p == 10000) continue;  // all private: no part of it in the statements
        // The net is worked out from the business part itself: 11900 with 3000 private leaves
        // 8330, of which 7000 is net at 1900. VAT is the remainder, 1330, so net and VAT add up to
        // the gross exactly.
        const int64_t a = p != 0 ? mulDiv10000(full, 10000 - p) : full;
        const int64_t n = p != 0 ? netFromGross(a, rate) : fullNet;
        if (contra.b & kontoEinnahme) {
            t.einnahmen += a;
            const int slot = slotOf(rate);
            if (slot >= 0) {
                t.nettoEin[slot] += n;
                t.mwstEin[slot] += a - n;
                continue;
            }
            auto other = std::find_if(t.otherRates.begin(), t.otherRates.end(),
                                      [rate](const ProfitTotals::OtherRate& o) { return o.rate == rate; });
            // The insertion can move the vector's elements, so the iterator is taken anew from its
            // result.
            if (other == t.otherRates.end()) other = t.otherRates.insert(t.otherRates.end(), {rate, 0, 0});
            other->netto += n;
            other->mwst += a - n;
            reportOtherRate(r.b_link, r.buch_nr, rate);
        } else {
            t.ausgaben += a;
            // Both branches keep ausgaben equal to nettoAus plus vorsteuer.
            if (c == inputVat) {
                t.vorsteuer += a;
            } else {
                t.nettoAus += n;
                t.vorsteuer += a - n;
            }
        }
    }

    // Contra groups: business and private parts of their accounts' sums.
    for (int i = 0; i < groups.count(); ++i) {
        ProfitRecord* q = groups.record(i);
        q->soll_sum = q->haben_sum = q->soll_sum_privat = q->haben_sum_privat = 0;
        q->gegen_privat_members = q->gegen_geschaeft_members = 0;
    }
    for (int i = 0; i < nk; ++i) {
        const KontoRecord& k = accounts[i];
        // Accounts without a group, or in a money group, are left out of the soll and haben totals
        // too, not just of the group sums.
        if (isMoney(k) || k.gruppeLink == 0) continue;
        ProfitRecord* q = groups.record(groups.findGruppeByLink(k.gruppeLink, -1));
        if (!q || q->geld != 0) continue;
        const int64_t business = mulDiv10000(k.summe, 10000 - k.priv_proz);
        const int64_t privat = mulDiv10000(k.summe, k.priv_proz);
        // An account split between business and private counts as a member on both sides; one
        // whose part is 0 does not count there.
        if (business != 0) q->gegen_geschaeft_members += 1;
        if (privat != 0) q->gegen_privat_members += 1;
        if (k.b & kontoEinnahme) {
            q->haben_sum += business;
            t.habenGeschaeft += business;
            q->haben_sum_privat += privat;
            t.habenPrivat += privat;
        } else {
            q->soll_sum += business;
            t.sollGeschaeft += business;
            q->soll_sum_privat += privat;
            t.sollPrivat += privat;
        }
    }

    // Assets and liabilities: the visible business money accounts.
    for (int i = 0; i < nk; ++i) {
        const KontoRecord& k = accounts[i];
        // Taken from the accounts directly, so that, unlike in the group sums, an account of no
        // group is included.
        if (!isMoney(k) || isDeleted(k.bit) || (k.b & kontoPrivatGeld) || !konten.kontoVisible(k, false)) continue;
        if (k.stand > 0) t.aktiva += k.stand;
        else t.passiva -= k.stand;
    }
}

// Every recalculation meets the same bookings again. The key of link and rate limits the message
// to once for each pair; a booking given another unlisted rate is reported anew.
void StatementTotals::reportOtherRate(int64_t link, int32_t number, int rate)
{
    const QString key = QStringLiteral("%1/%2").arg(link).arg(rate);
    if (reportedRates_.contains(key)) return;
    // Entered before the box opens, so that a recalculation during the message would not raise it
    // a second time.
    reportedRates_.insert(key);
    errBox(fmt(QStringLiteral("Achtung|Einnahmebuchung #%ld hat %g%% Mwst||Bitte tragen Sie diesen Mwstsatz zusätzlich "
                              "in eines der 7 Mwst-Felder in den Einstellungen ein. |Die Einnahme wird unter ihrem "
                              "eigenen Satz gezählt."),
               number, rate / 100.0));
}
