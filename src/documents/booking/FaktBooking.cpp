#include "documents/booking/FaktBooking.h"

#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "core/units/Money.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

#include <algorithm>
#include <vector>

namespace {
using Booking = BookkeepingServices::Booking;

constexpr int kontoMoney = 0, kontoExpense = 1, kontoIncome = 2;
constexpr int lookupExpense = 3;  // kontoLinkByKind: a contra account that is not income

bool isBookedKind(int kind) { return kind >= FaktKind::rechnung && kind <= FaktKind::gutschrift; }
bool bookedAsExpense(int kind) { return kind == FaktKind::bestellung || kind == FaktKind::gutschrift; }

// Cash discount of the document's payment method, hundredths of a percent.
int64_t skontoProz(const FaktRecord& r)
{
    const std::optional<Dict> z = zahlart4Link(persons(), Link(uint32_t(r.fZahlartLink)));
    return z ? std::clamp<int64_t>(dicLong(*z, KEY("SkontoProz")), 0, 10000) : 0;
}

int32_t textNumber(const FaktRecord& r)
{
    if (r.fStatus == FaktKind::bestellung || r.fRech_nr() == 0) return r.fFakt_nr;
    return r.fRech_nr();
}

// "Re." for invoices and reminders (and every debtor rebooking but a purchase
// order's), "Gutschr." for credit notes, "Eink." for purchase orders.
QString bookingText(Documents& docs, int index, bool rebooking, bool skonto)
{
    const FaktRecord& r = *docs.record(index);
    const QString name = dicString(docs.dict(index), KEY("Name"));
    const int32_t nr = textNumber(r);
    if (r.fStatus == FaktKind::bestellung)
        return skonto ? fmt(QStringLiteral("Eink. #%ld Skonto %@"), nr, name) : fmt(QStringLiteral("Eink. #%ld %@"), nr, name);
    if (skonto) return fmt(QStringLiteral("Re. #%ld Skonto %@"), nr, name);
    if (r.fStatus == FaktKind::gutschrift && !rebooking) return fmt(QStringLiteral("Gutschr. #%ld %@"), nr, name);
    return fmt(QStringLiteral("Re. #%ld %@"), nr, name);
}

// The day the document is dated for its bookings: the invoice date, for a
// credit note its own date, for a purchase order the purchase-order date.
uint16_t documentDay(const FaktRecord& r)
{
    if (r.fStatus == FaktKind::bestellung) return r.dateOld[FaktKind::bestellung];
    if (r.fStatus == FaktKind::gutschrift) return r.dateOld[FaktKind::gutschrift];
    return r.dateOld[FaktKind::rechnung];
}

struct Slot {
    int slot;
    int64_t gross;   // "MwstBrutto" of the slot
    int64_t booked;  // what the slot's booking carries
};

// The VAT parts with an amount, in slot order, with what their bookings
// carry: the cash discount off when it is deducted, and the down payments off
// the first parts. A down payment larger than the first slot goes on to the
// next, so that no slot is booked below zero while another still has room;
// what is left after the last goes off the first.
std::vector<Slot> slotAmounts(const Dict& document, bool subSkonto, int64_t p)
{
    std::vector<Slot> parts;
    for (int k = 0; k < 7; ++k)
        if (const int64_t a = mwstBrutto(document, k); a != 0)
            parts.push_back({k, a, subSkonto ? mulDiv10000(a, 10000 - p) : a});
    int64_t anzahlung = sumAnzahlungen(document);
    for (Slot& s : parts) {
        if (anzahlung <= 0) break;
        const int64_t take = std::min(anzahlung, std::max<int64_t>(s.booked, 0));
        s.booked -= take;
        anzahlung -= take;
    }
    if (anzahlung != 0 && !parts.empty()) parts.front().booked -= anzahlung;
    return parts;
}

struct Accounts {
    int64_t geld = 0, gegen = 0;
};

// The accounts of a document's bookings: those of the booking last entered
// when its contra account is of the kind the document needs (so the user's
// own money and income account go on being used), else the first money
// account and the first income or expense account.
std::optional<Accounts> accountsFor(Documents& docs, int index)
{
    BookkeepingServices& bs = bookkeepingServices();
    const bool expense = bookedAsExpense(docs.record(index)->fStatus);
    const int need = expense ? kontoExpense : kontoIncome;
    const Booking last = bs.lastBooking();
    if (last.link != 0 && bs.kontoKind(last.geldLink) == kontoMoney && bs.kontoKind(last.gegenLink) == need)
        return Accounts{last.geldLink, last.gegenLink};
    Accounts a{bs.kontoLinkByKind(kontoMoney), bs.kontoLinkByKind(expense ? lookupExpense : kontoIncome)};
    const QString text = bookingText(docs, index, false, false);
    if (bs.kontoKind(a.geld) != kontoMoney) {
        errBox(fmt(QStringLiteral("%@ wird nicht gebucht:|Es gibt kein Geldkonto.||Bitte legen Sie eines im Kontenplan an."),
                   text));
        return std::nullopt;
    }
    if (bs.kontoKind(a.gegen) != need) {
        errBox(fmt(expense ? QStringLiteral("%@ wird nicht gebucht:|Es gibt kein Ausgabekonto.||Bitte legen Sie eines im "
                                            "Kontenplan an.")
                           : QStringLiteral("%@ wird nicht gebucht:|Es gibt kein Einnahmekonto.||Bitte legen Sie eines im "
                                            "Kontenplan an."),
                   text));
        return std::nullopt;
    }
    return a;
}

int16_t slotRate(int slot) { return tavo.mwst[std::clamp(slot, 0, 6)]; }
} // namespace

QString faktBookingText(Documents& docs, int index, bool skonto)
{
    if (!docs.record(index)) return {};
    return bookingText(docs, index, false, skonto);
}

int64_t askSkonto(Documents& docs, int index, const QString& personName, bool interactive)
{
    FaktRecord* r = docs.record(index);
    if (!r) return 0;
    const int docFlag = r->has(FaktBit::euro) ? 1 : 0;
    const int64_t t = convertCurrency(r->fSum_brutto, docFlag, tavo.euro ? 1 : 0);
    const int64_t p = skontoProz(*r);
    if (interactive) {
        const bool before = r->has2(FaktBit2::sub_skonto);
        r->set2(FaktBit2::sub_skonto, false);
        if (r->has(FaktBit::skonto) && p != 0) {
            const QString after = amountText(mulDiv10000(t, 10000 - p), currencySymbol(docFlag), true);
            const QString question =
                personName.isEmpty()
                    ? fmt(QStringLiteral("||%g %% Skonto (= %@) abziehen?"), double(p) / 100.0, after)
                    : fmt(QStringLiteral("%g %% Skonto (= %@) bei||%@||abziehen?"), double(p) / 100.0, after, personName);
            if (askBox(question, QStringLiteral("Nein"), QString(), QStringLiteral("Ja"), BoxAnswer::First) ==
                BoxAnswer::Last)
                r->set2(FaktBit2::sub_skonto, true);
        }
        if (r->has2(FaktBit2::sub_skonto) != before) markFakturChanged(docs, index);
    }
    return r->has2(FaktBit2::sub_skonto) ? mulDiv10000(t, 10000 - p) : t;
}

BookingOutcome bookFaktur(Documents& docs, int index, bool interactive)
{
    FaktRecord* r = docs.record(index);
    if (!r || r->isDeleted() || !isBookedKind(r->fStatus) || r->has(FaktBit::gebucht)) return BookingOutcome::NothingToBook;
    if (interactive) askSkonto(docs, index, QString(), true);
    r = docs.record(index);
    const Dict document = docs.dict(index);
    const std::vector<Slot> parts = slotAmounts(document, r->has2(FaktBit2::sub_skonto), skontoProz(*r));
    if (parts.empty()) return BookingOutcome::NothingToBook;
    const std::optional<Accounts> accounts = accountsFor(docs, index);
    if (!accounts) return BookingOutcome::NoAccount;

    BookkeepingServices& bs = bookkeepingServices();
    const int kind = r->fStatus;
    const Link faktLink = uint32_t(r->f_link);
    const bool euro = r->has(FaktBit::euro);
    const QString text = bookingText(docs, index, false, false);
    uint16_t day = 0;
    if (prefLong(KEY("SofortBuchen"), 0) == 1 && kind != FaktKind::bestellung) day = documentDay(*r);
    if (day == 0) {
        const Booking last = bs.lastBooking();
        day = last.link != 0 && last.date != 0 ? last.date : todayDayNumber();
    }

    std::vector<int64_t> made;
    int32_t lastNumber = 0;
    for (const Slot& s : parts) {
        Booking b;
        b.faktLink = faktLink;
        b.date = day;
        b.umst = slotRate(s.slot);
        b.euro = euro;
        b.wertBrutto = s.booked;
        b.geldLink = accounts->geld;
        b.gegenLink = accounts->gegen;
        b.name = text;
        const int64_t link = bs.addBooking(b);  // none: the journal said why
        if (link != 0) made.push_back(link);
        if (link == 0 || (interactive && !bs.editBooking(link, QString()))) {
            // Nothing of a stopped run stands, so that the document never
            // reads as booked with a part of its parts.
            for (int64_t m : made) bs.removeBooking(m);
            made.clear();
            break;
        }
        lastNumber = bs.booking(link).number;
    }
    r = docs.record(index);
    if (!r) return BookingOutcome::Cancelled;
    if (made.empty()) {
        if (r->has(FaktBit::gebucht) || r->fBuch_nr != 0) {
            r->set(FaktBit::gebucht, false);
            r->fBuch_nr = 0;
            markFakturChanged(docs, index);
        }
        return BookingOutcome::Cancelled;
    }
    r->fBuch_nr = lastNumber;
    r->set(FaktBit::gebucht, true);
    markFakturChanged(docs, index);
    return BookingOutcome::Booked;
}

BookingOutcome rebookDebitorKreditor(Documents& docs, int index, bool interactive, bool optionKey)
{
    FaktRecord* r = docs.record(index);
    if (!r || r->isDeleted() || !isBookedKind(r->fStatus)) return BookingOutcome::NothingToBook;
    const bool debtor = prefBool(KEY("DebitorBuchung"), false) || optionKey;
    if (interactive) askSkonto(docs, index, QString(), true);
    r = docs.record(index);
    const Dict document = docs.dict(index);
    const bool subSkonto = r->has2(FaktBit2::sub_skonto);
    const int64_t p = skontoProz(*r);
    // What each slot's invoice booking should carry: in debtor mode the full
    // amount (the discount is booked with the payment), else as booked.
    const std::vector<Slot> parts = slotAmounts(document, subSkonto && !debtor, p);
    const std::vector<Slot> owed = slotAmounts(document, false, p);
    if (parts.empty()) return BookingOutcome::NothingToBook;

    BookkeepingServices& bs = bookkeepingServices();
    const bool purchase = r->fStatus == FaktKind::bestellung;
    const QString title = purchase ? QStringLiteral("Kreditor Umbuchung editieren") : QStringLiteral("Debitor Umbuchung editieren");
    const Link faktLink = uint32_t(r->f_link);
    const bool euro = r->has(FaktBit::euro);
    const int32_t lastNumber = r->fBuch_nr;
    const int64_t docDay = documentDay(*r) != 0 ? documentDay(*r) : todayDayNumber();
    const int n = int(parts.size());
    const int64_t firstMoney = bs.kontoLinkByKind(kontoMoney);
    bool changed = false;

    for (int j = 0; j < n; ++j) {
        const Slot& s = parts[size_t(j)];
        // The booking of this slot: its number in the document's run, made for
        // this document and dated near it. A booking of another document that
        // happens to carry the number is never touched.
        Booking found;
        if (lastNumber > 0)
            for (int64_t link : bs.bookingsWithNumber(lastNumber - n + 1 + j)) {
                const Booking b = bs.booking(link);
                if (Link(b.faktLink) == faktLink && b.date >= docDay - 30 && b.date < docDay + 182) {
                    found = b;
                    break;
                }
            }
        int64_t remembered = 0;
        if (found.link != 0) {
            remembered = found.geldLink;
            Booking corrected = found;
            corrected.wertBrutto = s.booked;
            corrected.umst = slotRate(s.slot);
            if (interactive && !debtor) {
                bs.updateBooking(corrected);
                if (!bs.editBooking(found.link, title)) {
                    bs.updateBooking(found);
                    if (j == 0) return BookingOutcome::Cancelled;
                } else {
                    changed = true;
                }
            } else if (found.wertBrutto != s.booked || found.umst != corrected.umst) {
                bs.updateBooking(corrected);
                changed = true;
            }
        }
        if (!(debtor && interactive)) continue;

        // The payment: from the invoice booking's account to the first money
        // account, and the cash discount off the same account, so that the
        // debtor's account ends at zero.
        const int64_t geld = remembered != 0 ? remembered : firstMoney;
        const int64_t base = owed[size_t(j)].booked;
        const int64_t skonto = subSkonto ? mulDiv10000(base, p) : 0;
        Booking pay;
        pay.faktLink = faktLink;
        pay.date = todayDayNumber();
        pay.euro = euro;
        pay.umst = 0;
        pay.wertBrutto = base - skonto;
        pay.geldLink = geld;
        pay.gegenLink = firstMoney;
        pay.name = bookingText(docs, index, true, false);
        if (const int64_t link = bs.addBooking(pay)) {
            if (!bs.editBooking(link, title))
                bs.removeBooking(link);
            else
                changed = true;
        }
        if (!subSkonto) continue;
        Booking disc;
        disc.faktLink = faktLink;
        const Booking last = bs.lastBooking();
        disc.date = last.link != 0 && last.date != 0 ? last.date : todayDayNumber();
        disc.euro = euro;
        disc.umst = slotRate(s.slot);
        disc.wertBrutto = skonto;
        disc.geldLink = geld;
        disc.gegenLink = bs.kontoLinkByKind(lookupExpense);
        disc.name = bookingText(docs, index, true, true);
        if (const int64_t link = bs.addBooking(disc)) {
            if (!bs.editBooking(link, QStringLiteral("Skonto Buchung editieren")))
                bs.removeBooking(link);
            else
                changed = true;
        }
    }
    return changed ? BookingOutcome::Booked : BookingOutcome::NothingToBook;
}

BookingOutcome bookOnIssue(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    if (!r || prefLong(KEY("SofortBuchen"), 0) != 1 || r->fStatus == FaktKind::bestellung)
        return BookingOutcome::NothingToBook;
    if (!r->has(FaktBit::gebucht)) return bookFaktur(docs, index, false);
    return rebookDebitorKreditor(docs, index, false, false);
}
