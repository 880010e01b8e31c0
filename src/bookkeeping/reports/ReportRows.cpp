/*
 * Walks the stores of the books and places a form row for each record that belongs in the report,
 * asking for it by kind. Besides the index passed along, a row depends on the shared
 * recordContext, so the put functions set its account, group, booking, VAT slot or asset before
 * placing a row; -1 stands for none. A negative result from a required row ends the report and is
 * handed up. The sums are taken as the last calculation left them; just the running balance of a
 * money account is worked out here.
 */
#include "bookkeeping/reports/ReportRows.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/reports/ReportNames.h"
#include "core/access/PrefAccess.h"
#include "core/tables/RecordHead.h"
#include "core/units/DayNumbers.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/rows/LayoutRow.h"

#include <algorithm>

namespace {

bool deleted(uint16_t bit) { return bit & recordDeleted; }
bool isMoney(const KontoRecord& k) { return k.b & kontoGeldkto; }
bool isIncome(const KontoRecord& k) { return k.b & kontoEinnahme; }

// For kinds a form may leave out, such as the head "#K" and the closing "#Z".
int optionalRow(const char* kind, int64_t index = -1)
{
    return place_row(QString::fromLatin1(kind), missingSkip, rowKindFrame, index);
}
// For kinds the report cannot do without: a missing one is reported, and callers stop on a
// negative result.
int requiredRow(const char* kind, int64_t index = -1)
{
    return place_row(QString::fromLatin1(kind), missingReport, rowKindFrame, index);
}
// The kind when the form has it, else the older kind it stands for (required).
int rowWithFallback(const char* kind, const char* fallback, int64_t index)
{
    // The probe places the row when the kind is there, and 0 means it is done. Otherwise the older
    // kind is asked for as a required one, so a form with just "#B1" and "#B2" still prints, and a
    // complaint concerns the older kind.
    if (place_row(QString::fromLatin1(kind), missingProbe, rowKindFrame, index) == 0) return 0;
    return requiredRow(fallback, index);
}

// The reports' period is the one of the settings.
void takePeriod(Books& books)
{
    // Clamped while still 64 bits wide: cast first, a stored 65537 would wrap round to day 1.
    books.ctx().zeitraumStart = uint16_t(std::clamp<int64_t>(prefLong(KEY("TimeStart"), 0), 0, maxDayNumber));
    // Without a stored end the period runs to the last day number, so nothing is cut off.
    books.ctx().zeitraumEnd = uint16_t(std::clamp<int64_t>(prefLong(KEY("TimeEnd"), maxDayNumber), 0, maxDayNumber));
}

// The booking counts for the period's reports: not deleted and in the period.
bool inReport(const BookingStore& journal, int b)
{
    // The record is not tested for null, so b must be a valid index of the journal. takePeriod()
    // has to come first for the period to be the one of the settings.
    const BuchRecord* r = journal.record(b);
    return !deleted(r->bit) && journal.buchInZeitraum(b);
}

int groupOf(const Books& books, int account)
{
    const KontoRecord* k = books.konten().record(account);
    // The input-VAT account stands in no group's sums; Link 0 names no group.
    if (!k || books.konten().isInputVatAccount(account) || k->gruppeLink == 0) return -1;
    return books.gruppen().findGruppeByLink(k->gruppeLink, -1);
}

// Rows of the VAT slots 1 to 6 whose amount is not 0.
int slotRows(const char* kind, const int64_t (&amounts)[vatSlotCount])
{
    // Slot 0 is left to the caller. With amounts in slots 1 and 3, the form's one line is placed
    // twice, with mwstIdx 1 and then 3.
    for (int k = 1; k < vatSlotCount; ++k) {
        if (amounts[k] == 0) continue;
        recordContext.mwstIdx = k;
        if (requiredRow(kind) < 0) return -1;
    }
    // Rows after this one belong to no slot. The failing return above leaves the slot set;
    // putStatement() clears it.
    recordContext.mwstIdx = -1;
    return 0;
}

int putEinnahmeUeberschuss(Books& books)
{
    const ProfitTotals& t = books.totals().lastProfit();
    optionalRow("#K");
    if (t.nettoEin[0] != 0 && requiredRow("#A0") < 0) return -1;
    // The order of the operands is the order on paper: || goes on to "#B" when the slot rows went
    // well, and stops at the first failure.
    if (slotRows("#A1", t.nettoEin) < 0 || requiredRow("#B") < 0) return -1;
    if (slotRows("#C1", t.mwstEin) < 0) return -1;
    return requiredRow("#D");
}

int putBilanz(Books& books)
{
    const ProfitTotals& t = books.totals().lastProfit();
    AccountGroupStore& groups = books.gruppen();
    const bool brutto = prefBool(KEY("ShowKontoBrutto"), false);
    optionalRow("#K");
    // Two passes over the same groups, money groups first and contra groups second, so the order
    // of the store holds within each half.
    for (int money = 1; money >= 0; --money) {
        for (int i = 0; i < groups.count(); ++i) {
            const ProfitRecord* g = groups.record(i);
            if (deleted(g->bit) || (g->geld != 0) != bool(money)) continue;
            recordContext.gruppe = i;
            // A group with both sides shows once; the default form prints both columns.
            const char* kind = nullptr;
            // The first side that is not 0 decides: a group with assets of 500 and liabilities of
            // 200 becomes one "#A" row. With both sides 0 the kind stays null and the group is
            // left out.
            if (money) kind = g->summe_aktiva != 0 ? "#A" : g->summe_passiva != 0 ? "#P" : nullptr;
            else kind = g->haben_sum != 0 ? "#H" : g->soll_sum != 0 ? "#S" : nullptr;
            if (kind && requiredRow(kind, i) < 0) return -1;
        }
        recordContext.gruppe = -1;
        // Placed after the first pass alone: it closes the money half with its sums and, in the
        // default form, opens the contra half with its headings.
        if (money && requiredRow("#C") < 0) return -1;
    }
    if (!brutto && requiredRow("#D") < 0) return -1;
    // This account is in no group's sums, so it gets a row of its own. The null test covers books
    // without such an account.
    const KontoRecord* inputVat = books.konten().record(books.konten().inputVatAccount());
    if (inputVat && inputVat->summe != 0 && requiredRow("#F") < 0) return -1;
    // The VAT slots and the "#D" heading are left out when accounts are shown gross, whereas the
    // "#F" row above does not depend on that setting.
    if (!brutto && slotRows("#G", t.mwstEin) < 0) return -1;
    if (requiredRow("#T") < 0) return -1;
    return optionalRow("#Z");
}

int putGegenkonten(Books& books, bool privat)
{
    AccountStore& konten = books.konten();
    AccountGroupStore& groups = books.gruppen();
    optionalRow("#K");
    for (int i = 0; i < groups.count(); ++i) {
        const ProfitRecord* g = groups.record(i);
        if (deleted(g->bit) || g->geld != 0) continue;
        recordContext.gruppe = i;
        for (int a = 0; a < konten.count(); ++a) {
            const KontoRecord* k = konten.record(a);
            // Both links are cast to 32 bits unsigned, so that the comparison does not depend on
            // the types of the two fields.
            if (deleted(k->bit) || isMoney(*k) || k->summe == 0 || uint32_t(k->gruppeLink) != uint32_t(g->p_link))
                continue;
            // 0 is wholly business and 10000 wholly private. An account in between, say 3000,
            // appears in both statements, each with its own share.
            if (privat ? k->priv_proz == 0 : k->priv_proz == 10000) continue;
            recordContext.konto = a;
            if (requiredRow(isIncome(*k) ? "#E" : "#A", a) < 0) return -1;
        }
        // Cleared before the group's sum, which belongs to no single account.
        recordContext.konto = -1;
        // The two statements have member counts of their own: a group with nothing but wholly
        // private accounts needs no sum row in the business one.
        if ((privat ? g->gegen_privat_members : g->gegen_geschaeft_members) != 0 && requiredRow("#S", i) < 0)
            return -1;
    }
    recordContext.gruppe = -1;
    if (requiredRow("#G") < 0) return -1;
    return optionalRow("#Z");
}

int putGeldkonten(Books& books)
{
    AccountStore& konten = books.konten();
    AccountGroupStore& groups = books.gruppen();
    optionalRow("#K");
    for (int i = 0; i < groups.count(); ++i) {
        const ProfitRecord* g = groups.record(i);
        if (deleted(g->bit) || g->geld == 0) continue;
        recordContext.gruppe = i;
        for (int a = 0; a < konten.count(); ++a) {
            const KontoRecord* k = konten.record(a);
            // Accounts with a balance of 0 are left out here, unlike in putKontenUebersicht(),
            // which lists them.
            if (deleted(k->bit) || !isMoney(*k) || k->stand == 0 || uint32_t(k->gruppeLink) != uint32_t(g->p_link))
                continue;
            recordContext.konto = a;
            if (requiredRow("#A", a) < 0) return -1;
        }
        recordContext.konto = -1;
        if (g->geld_members != 0 && requiredRow("#S", i) < 0) return -1;
    }
    recordContext.gruppe = -1;
    if (requiredRow("#G") < 0) return -1;
    return optionalRow("#Z");
}

} // namespace

int putKontenUebersicht(Books& books, bool money)
{
    AccountStore& konten = books.konten();
    optionalRow("#K");
    for (int a = 0; a < konten.count(); ++a) {
        const KontoRecord* k = konten.record(a);
        if (deleted(k->bit) || isMoney(*k) != money) continue;
        recordContext.konto = a;
        // May be -1, as for the input-VAT account; the row is placed all the same.
        recordContext.gruppe = groupOf(books, a);
        if (requiredRow("#D", a) < 0) return -1;
    }
    recordContext.konto = recordContext.gruppe = -1;
    return optionalRow("#Z");
}

int putGeldkontoBuchungen(Books& books, int account)
{
    AccountStore& konten = books.konten();
    BookingStore& journal = books.bookings();
    const KontoRecord* own = konten.record(account);
    if (!own) return 0;
    const uint32_t link = uint32_t(own->ktoLink);
    takePeriod(books);
    // Set before "#K", because the default title prints the account's number and name.
    recordContext.konto = account;
    optionalRow("#K");
    // A transfer into this account gets this account's running balance.
    const Link keptSaldoKonto = books.ctx().saldoKontoLink;
    books.ctx().saldoKontoLink = Link(link);
    // Needs the end day from takePeriod() and the link set just above, and must run before the
    // rows, which print the running balance.
    books.totals().calcGeldkontoStand(books.ctx().zeitraumEnd);
    int result = 0;
    for (int b = 0; b < journal.count() && result == 0; ++b) {
        const BuchRecord* r = journal.record(b);
        // The account can stand on either side of a booking: as its money account, or as the
        // contra account of a transfer.
        const bool geld = uint32_t(r->geldLinkNew) == link, gegen = uint32_t(r->gegenLinkNew) == link;
        if ((!geld && !gegen) || !inReport(journal, b)) continue;
        const int contra = journal.findGegenKonto(b);
        // The row names the opposite account: for a transfer into this account the money account
        // it came from, else the contra account.
        const int other = gegen ? journal.findGeldKonto(b) : contra;
        const KontoRecord* c = konten.record(contra);
        if (!c || other < 0) continue;
        recordContext.buch = b;
        recordContext.konto = other;
        // Money goes out unless it is income or a transfer into this account.
        const bool out = !isIncome(*c) && !gegen;
        // A transfer from A to B is listed twice: in A's list as "#D", going out, and in B's list
        // as "#E", coming in.
        result = out ? rowWithFallback("#D", "#B2", b) : rowWithFallback("#E", "#B1", b);
    }
    recordContext.buch = -1;
    // Put back before the result is looked at, so that a failed row does not leave this account's
    // link behind.
    books.ctx().saldoKontoLink = keptSaldoKonto;
    if (result < 0) return -1;
    // Back to the reported account, since the rows left the other one here and "#Z" prints this
    // account's balance.
    recordContext.konto = account;
    optionalRow("#Z");
    newPage();
    return 0;
}

int putGegenkontoBuchungen(Books& books, int account)
{
    AccountStore& konten = books.konten();
    BookingStore& journal = books.bookings();
    const KontoRecord* own = konten.record(account);
    if (!own) return 0;
    const uint32_t link = uint32_t(own->ktoLink);
    takePeriod(books);
    auto onThis = [&](int b) { return uint32_t(journal.record(b)->gegenLinkNew) == link && inReport(journal, b); };
    int b = 0;
    while (b < journal.count() && !onThis(b)) ++b;
    // Without a booking in the period the account gets neither head nor page, whereas a money
    // account prints its head and balance even then.
    if (b == journal.count()) return 0;
    recordContext.konto = account;
    optionalRow("#K");
    // Goes on from the first booking found, as the ones before it have been ruled out.
    for (; b < journal.count(); ++b) {
        if (!onThis(b)) continue;
        recordContext.buch = b;
        recordContext.konto = journal.findGeldKonto(b);
        if (requiredRow("#B", b) < 0) {
            recordContext.buch = -1;
            return -1;
        }
    }
    recordContext.buch = -1;
    recordContext.konto = account;
    optionalRow("#Z");
    newPage();
    return 0;
}

int putMwstListe(Books& books, bool income)
{
    AccountStore& konten = books.konten();
    BookingStore& journal = books.bookings();
    takePeriod(books);
    if (optionalRow("#K") < 0) return -1;
    int result = 0;
    for (int b = 0; b < journal.count() && result == 0; ++b) {
        if (!inReport(journal, b)) continue;
        const int contra = journal.findGegenKonto(b);
        const KontoRecord* c = konten.record(contra);
        // Drops bookings whose contra account is missing, is a money account (a transfer), is on
        // the wrong side for this list or is wholly private.
        if (!c || isMoney(*c) || isIncome(*c) != income || c->priv_proz == 10000) continue;
        const bool inputVat = konten.isInputVatAccount(contra);
        // A booking without VAT has no place in the list, except on the input-VAT account, where
        // the whole amount is tax and umst may be 0.
        if (journal.record(b)->umst == 0 && !inputVat) continue;
        recordContext.buch = b;
        recordContext.konto = contra;
        result = requiredRow(inputVat ? "#B1" : "#B2", b);
    }
    recordContext.buch = recordContext.konto = -1;
    if (result < 0) return -1;
    return optionalRow("#Z");
}

int putKontoReport(Books& books, int tag)
{
    AccountStore& konten = books.konten();
    switch (tag) {
    case KontoReport::geldkontenUebersicht: return putKontenUebersicht(books, true);
    case KontoReport::gegenkontenUebersicht: return putKontenUebersicht(books, false);
    case KontoReport::buchungenGeldkonten:
    case KontoReport::buchungenGegenkonten:
        // Prints one list per marked account. Marks on accounts of the wrong sort are passed over,
        // as are contra accounts whose sum is 0.
        for (int a = 0; a < konten.count(); ++a) {
            const KontoRecord* k = konten.record(a);
            if (deleted(k->bit) || !(k->bit & recordMark)) continue;
            const int r = tag == KontoReport::buchungenGeldkonten
                ? (isMoney(*k) ? putGeldkontoBuchungen(books, a) : 0)
                : (!isMoney(*k) && k->summe != 0 ? putGegenkontoBuchungen(books, a) : 0);
            if (r < 0) return -1;
        }
        return 0;
    case KontoReport::mwstEinnahmen: return putMwstListe(books, true);
    case KontoReport::mwstAusgaben: return putMwstListe(books, false);
    default: return 0;  // the daily journal prints its form as it stands
    }
}

int putStatement(Books& books, uint32_t code)
{
    int result = 0;
    switch (code) {
    case Statement::einnahmeUeberschuss: result = putEinnahmeUeberschuss(books); break;
    case Statement::bilanz: result = putBilanz(books); break;
    case Statement::geschaeft: result = putGegenkonten(books, false); break;
    case Statement::privat: result = putGegenkonten(books, true); break;
    case Statement::geld: result = putGeldkonten(books); break;
    default: break;
    }
    // Clears what an early return in a put function left set, so that the next report does not
    // start with an old account, group or slot.
    recordContext.konto = recordContext.gruppe = recordContext.mwstIdx = -1;
    return result;
}

int putAfaTabelle(Books& books, const QList<int>& entries)
{
    optionalRow("#K");
    for (int e : entries) {
        // The indices come from the caller, so one the table does not contain is skipped rather
        // than ending the report.
        if (!books.afa().contains(e)) continue;
        recordContext.afa = e;
        if (requiredRow("#D", e) < 0) {
            recordContext.afa = -1;
            return -1;
        }
    }
    recordContext.afa = -1;
    return optionalRow("#Z");
}
