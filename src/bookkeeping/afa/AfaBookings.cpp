/*
 * Sets up the bookkeeping for one asset: two new accounts, a monthly depreciation rule, the
 * purchase bookings and the first monthly posting. The account Links tie these together, and the
 * rule's dictionary carries the net price and month count from which its final amount is later
 * worked out. Conditions that forbid the set-up are tested before the first account is made. The
 * asset is marked as set up near the end, which makes a second call return early.
 */
#include "bookkeeping/afa/AfaBookings.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/recurring/RegelDates.h"
#include "bookkeeping/recurring/RegelPosting.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/units/ExactRounding.h"
#include "core/units/Vat.h"

#include <algorithm>
#include <set>

int newKonto(Books& books, bool money, const QString& name, int32_t number, int32_t groupLink)
{
    AccountStore& konten = books.konten();
    if (number < 0) {
        int32_t start = money ? 1000 : 4000;
        std::set<int32_t> taken;
        for (int i = 0; i < konten.count(); ++i) {
            const KontoRecord* k = konten.record(i);
            if (k->bit & recordDeleted) continue;
            taken.insert(k->datev_nr);
            // The last account of the group in list order sets the start, not the one with the
            // highest number. If that is 1002 and 1003 is used in another group, the new account
            // gets 1004.
            if (k->gruppeLink == groupLink) start = k->datev_nr;
        }
        number = start;
        while (taken.count(number) && number < INT32_MAX) ++number;
    }
    const int at = konten.newKontoEntry(nullptr, nullptr, true);
    if (at < 0) return -1;
    KontoRecord* k = konten.record(at);
    k->b = uint16_t((k->b & ~(kontoGeldkto | kontoAnfEuro)) | (money ? kontoGeldkto : 0) | (tavo.euro ? kontoAnfEuro : 0));
    k->datev_nr = number;
    k->gruppeLink = groupLink;
    Dict d = konten.dict(at);
    dicSetString(d, KEY("Name"), name);
    dicSetString(d, KEY("Abk"), name);
    // Creation already marked the account, but its number, group and names were filled in
    // afterwards, so it is marked again.
    konten.markKontoChanged(at);
    return at;
}

uint16_t afaRuleDate(uint16_t kaufdatum, int jahre)
{
    if (kaufdatum == 0) return 0;
    const CivilDay c = civilOfDayNumber(kaufdatum);
    // Counting in whole months carries over the year boundary. A purchase on 15 March 2020 over 5
    // years ends on 15 February 2025, the 60th month with the purchase month as the first; a
    // January purchase ends in December.
    const int m = monthIndex(c.year + jahre, c.month) - 1;
    return dayNumberOfCivil(m / 12, m % 12 + 1, c.day);
}

int64_t afaMonthlyAmount(int64_t nettopreis, int jahre)
{
    if (jahre <= 0) return 0;
    const __int128 months = __int128(jahre) * 12;
    const int64_t rounded = divideRounded(__int128(nettopreis), months, Rounding::HalfAwayFromZero);
    // Rounded up, the months before the last could book more than the price
    // (a small price over many years): the last month would then be negative
    // and the asset worth less than nothing. The amount is cut down then, so
    // that the last month takes a rest of a few cents instead.
    const __int128 beforeLast = __int128(rounded) * (months - 1);
    // 100 cents over 5 years: 100 / 60 rounds to 2, and 59 months of 2 would book 118. Cut down to
    // 1, they book 59 and leave 41 for the last month.
    if (nettopreis > 0 && beforeLast > nettopreis) return int64_t(__int128(nettopreis) / months);
    return rounded;
}

std::optional<int64_t> afaFinalMonthAmount(const BuchRecord& rule, const Dict& ruleDict)
{
    if (!ruleDict.contains(KEY("AfaLink"))) return std::nullopt;
    const Value* net = ruleDict.find(KEY("AfaNetto"));
    const Value* months = ruleDict.find(KEY("AfaMonate"));
    if (!net || !months || !net->isInteger() || !months->isInteger()) return std::nullopt;
    const int64_t n = months->toInt64();
    // A month count outside 1 to 240 gives no special amount.
    if (n < 1 || n > 240) return std::nullopt;
    // The rule's present amount is used, so the total still meets the net price if that amount was
    // altered. For 100000 cents over 36 months at 2778, the last month is 100000 - 35 * 2778 =
    // 2770; with a single month it is the whole price.
    return int64_t(__int128(net->toInt64()) - __int128(rule.wert_brutto) * (n - 1));
}

namespace {
// A booking of the journal, numbered in its year and sorted in; its index or -1.
int addBooking(Books& books, const QString& name, uint16_t date, int32_t geld, int32_t gegen, int64_t cents, bool euro)
{
    BookingStore& journal = books.bookings();
    BuchRecord r{};
    r.date = date;
    r.geldLinkNew = geld;
    r.gegenLinkNew = gegen;
    r.wert_brutto = cents;
    r.umst = 0;
    r.b_bit = euro ? buchEuro : 0;
    Dict d;
    dicSetString(d, KEY("Name"), name);
    const int i = journal.newBuchRecord(&r, &d, true);
    if (i < 0) return -1;
    // Numbers run per year, so the year comes from the booking's own date, not from today.
    journal.setBuchNr(i, journal.nextFreeBuchNr(civilOfDayNumber(date).year));
    journal.markBuchChanged(i);
    // Sorting in can move the booking, so the index from its creation must not be used after this.
    return journal.sortInBuchRecord(i);
}

// The account of the input VAT: the built-in one (Link 31), else the one the chart marks so; -1 when none.
int inputVatKonto(const Books& books)
{
    const AccountStore& konten = books.konten();
    const int builtIn = konten.lookup().find(31);
    // The lookup also finds deleted accounts, hence the test here.
    if (builtIn >= 0 && !(konten.record(builtIn)->bit & recordDeleted)) return builtIn;
    return konten.inputVatAccount();
}
} // namespace

int createAfaBookings(Books& books, int afaIndex)
{
    AfaStore& afa = books.afa();
    const AfaRecord* found = afa.record(afaIndex);
    if (!found || found->angelegt) return -1;
    // A copy, so the values stay usable while the stores are changed below.
    const AfaRecord a = *found;
    const Link afaLink = afa.linkAt(afaIndex);
    const Dict ad = afa.dict(afaIndex);
    const QString name = dicString(ad, KEY("Name"));
    const bool euro = a.b_bit & afaEuro;
    // Gross less net, so the two purchase bookings add up to exactly the gross price.
    const int64_t vat = grossFromNet(a.nettopreis, a.mwst) - a.nettopreis;
    AccountStore& konten = books.konten();

    // Everything that could stop the set-up is found out before anything is made.
    const int vatKonto = inputVatKonto(books);
    if (vat != 0 && vatKonto < 0) {
        errBox(QStringLiteral("|Kein Vorsteuerkonto vorhanden||Die Konten und Buchungen wurden nicht angelegt."));
        return -1;
    }
    const int geld = newKonto(books, true, dicString(ad, KEY("GeldName")), -1, a.geldgruppeLink);
    if (geld < 0) return -1;
    const int32_t geldLink = konten.record(geld)->ktoLink;
    const int gegen = newKonto(books, false, dicString(ad, KEY("GegenName")), -1, a.gegengruppeLink);
    if (gegen < 0) {
        // No half-made asset: a retry would make the first account twice.
        konten.deleteKontoEntry(geld, false);
        return -1;
    }
    const int32_t gegenLink = konten.record(gegen)->ktoLink;

    BookingStore& rules = books.rules();
    BuchRecord rule{};
    rule.date = afaRuleDate(a.kaufdatum, a.jahre);
    rule.geldLinkNew = geldLink;
    rule.gegenLinkNew = gegenLink;
    rule.wert_brutto = afaMonthlyAmount(a.nettopreis, a.jahre);
    rule.umst = 0;
    rule.interval = 0;
    rule.b_bit = euro ? buchEuro : 0;
    Dict rd;
    dicSetString(rd, KEY("Name"), name);
    dicSetLong(rd, KEY("AfaLink"), int64_t(afaLink));
    dicSetLong(rd, KEY("AfaNetto"), a.nettopreis);
    dicSetLong(rd, KEY("AfaMonate"), int64_t(a.jahre) * 12);
    const int ri = rules.newBuchRecord(&rule, &rd, true);
    if (ri < 0) return -1;
    // The Link is kept because a rule's index may change; it is turned back into an index when the
    // first month is posted.
    const Link ruleLink = rules.linkAt(ri);

    // The asset account receives the net price only, the same base the rule writes off. The VAT
    // goes from the same paying account to the input-VAT account in a booking of its own.
    addBooking(books, name, a.kaufdatum, a.vongeldkontoLink, geldLink, a.nettopreis, euro);
    if (vat != 0)
        addBooking(books, name, a.kaufdatum, a.vongeldkontoLink, konten.record(vatKonto)->ktoLink, vat, euro);
    postRegelBuchung(books, rules.indexOfLink(ruleLink), a.kaufdatum);

    // The asset is looked up again by Link rather than by the index passed in.
    const int at = afa.indexOfLink(afaLink);
    if (AfaRecord* r = afa.record(at)) {
        r->angelegt = 1;
        afa.markAfaChanged(at);
    }
    regelRedisplay();
    // Runs last, so the totals take in the new accounts and all bookings made above.
    books.totals().calcKontoSummen(true);
    return 0;
}
