/*
 * Answers questions about bookings, rules and accounts from one Books object and writes bookings
 * back into its journal. Bookings leave as plain Booking values and are named by link, because a
 * row index can change when the journal is sorted; rules are asked for by index. Adding and
 * updating take the same path: get the row, fill it, set date, number and name, mark it changed,
 * sort it in and force the totals. The booking dialog belongs to no single object but is one
 * function shared by the whole process.
 */
#include "bookkeeping/services/RealBookkeepingServices.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/journal/RegelDue.h"
#include "bookkeeping/recurring/RegelDates.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"

namespace {
// The range is checked before the cast: 4294967296 would otherwise narrow to 0 and name the first
// rule. Callers rely on record(-1) giving null.
int regelIndex(const Books& books, int64_t index) { return index >= 0 && index < books.rules().count() ? int(index) : -1; }

// Leaves out date, number and name: addBooking and updateBooking set the first two through the
// journal and the name in the dictionary.
void fill(BuchRecord& r, const BookkeepingServices::Booking& b)
{
    // Links pass through uint32_t in both directions: 2147483649 is stored as -2147483647, and
    // bookingOf brings it back as 2147483649. Widened directly, it would come out negative.
    r.b_faktLink = int32_t(uint32_t(b.faktLink));
    r.umst = b.umst;
    r.b_bit = uint16_t(b.euro ? (r.b_bit | buchEuro) : (r.b_bit & ~buchEuro));
    r.wert_brutto = b.wertBrutto;
    r.geldLinkNew = int32_t(uint32_t(b.geldLink));
    r.gegenLinkNew = int32_t(uint32_t(b.gegenLink));
}

BookkeepingServices::Booking bookingOf(const BuchRecord& r, const Dict& d)
{
    BookkeepingServices::Booking b;
    b.link = uint32_t(r.b_link);
    b.faktLink = uint32_t(r.b_faktLink);
    b.date = r.date;
    b.number = r.buch_nr;
    b.umst = r.umst;
    b.euro = r.b_bit & buchEuro;
    b.wertBrutto = r.wert_brutto;
    b.geldLink = uint32_t(r.geldLinkNew);
    b.gegenLink = uint32_t(r.gegenLinkNew);
    b.name = dicString(d, KEY("Name"));
    return b;
}
} // namespace

uint16_t RealBookkeepingServices::earliestBookingDay() { return books_.bookings().earliestDay(); }

int64_t RealBookkeepingServices::regelCount() { return books_.rules().count(); }

bool RealBookkeepingServices::isRegelDeleted(int64_t index)
{
    const BuchRecord* r = books_.rules().record(regelIndex(books_, index));
    // An index out of range counts as deleted. The null test comes first, so the dictionary is
    // only asked with an index known to be valid.
    return !r || (r->bit & recordDeleted) || dicBool(books_.rules().dict(int(index)), KEY("Deleted"));
}

uint16_t RealBookkeepingServices::regelDay(int64_t index)
{
    const BuchRecord* r = books_.rules().record(regelIndex(books_, index));
    return r ? r->date : 0;
}

uint16_t RealBookkeepingServices::regelLastBuchDay(int64_t index)
{
    const int i = regelIndex(books_, index);
    return i < 0 ? 0 : uint16_t(dicLong(books_.rules().dict(i), KEY("RegelLastBuchDate")));
}

bool RealBookkeepingServices::regelIsDue(int64_t index, int month, int year)
{
    const BuchRecord* r = books_.rules().record(regelIndex(books_, index));
    // The :: is needed because this member hides the free function of the same name.
    return r && ::regelIsDue(*r, month, year);
}

int64_t RealBookkeepingServices::waitingRegelCount(uint16_t today) { return countWaitingRegeln(books_.rules(), today); }

void RealBookkeepingServices::setOwnInfolineOnly(bool on) { books_.ctx().noBuchRedraw = on; }

void RealBookkeepingServices::calcKontoSummen(bool force) { books_.totals().calcKontoSummen(force); }

BookkeepingServices::Booking RealBookkeepingServices::lastBooking()
{
    const BuchContext& ctx = books_.ctx();
    if (!ctx.hasLast) return {};
    // The record itself holds no name, so it is looked up in the journal by link. When the booking
    // is no longer found there, the other fields are still returned.
    Booking b = bookingOf(ctx.last, Dict());
    const int i = books_.bookings().indexOfLink(b.link);
    if (i >= 0) b.name = dicString(books_.bookings().dict(i), KEY("Name"));
    return b;
}

int64_t RealBookkeepingServices::kontoLinkByKind(int kind) { return books_.konten().findKontoLinkByKind(kind); }

int32_t RealBookkeepingServices::nextFreeBuchNr(int year) { return books_.bookings().nextFreeBuchNr(year); }

int64_t RealBookkeepingServices::addBooking(const Booking& b)
{
    BookingStore& journal = books_.bookings();
    const int i = journal.newBuchRecord(nullptr, nullptr, true);
    if (i < 0) return 0;
    fill(*journal.record(i), b);
    journal.setDate(i, b.date);
    // The date has to be set before this, as the free number is sought in the record's booking
    // year. A number of 0 or below asks for a free one; a positive one is used as given.
    journal.setBuchNr(i, b.number > 0 ? b.number : journal.nextFreeBuchNr(bookingYear(*journal.record(i))));
    Dict d = journal.dict(i);
    dicSetString(d, KEY("Name"), b.name);
    // Read before the sorting below, after which i may name another booking.
    const Link link = uint32_t(journal.record(i)->b_link);
    journal.markBuchChanged(i);
    journal.sortInBuchRecord(i);
    books_.totals().calcKontoSummen(true);
    return link;
}

BookkeepingServices::Booking RealBookkeepingServices::booking(int64_t link)
{
    const int i = books_.bookings().indexOfLink(link);
    if (i < 0) return {};
    return bookingOf(*books_.bookings().record(i), books_.bookings().dict(i));
}

bool RealBookkeepingServices::updateBooking(const Booking& b)
{
    BookingStore& journal = books_.bookings();
    const int i = journal.indexOfLink(b.link);
    if (i < 0) return false;
    fill(*journal.record(i), b);
    journal.setDate(i, b.date);
    // Unlike in addBooking, the number is taken as it stands, 0 included.
    journal.setBuchNr(i, b.number);
    Dict d = journal.dict(i);
    dicSetString(d, KEY("Name"), b.name);
    journal.markBuchChanged(i);
    journal.sortInBuchRecord(i);
    books_.totals().calcKontoSummen(true);
    return true;
}

std::vector<int64_t> RealBookkeepingServices::bookingsWithNumber(int32_t number)
{
    std::vector<int64_t> links;
    const BookingStore& journal = books_.bookings();
    if (journal.numbers().count(number, 0) == 0) return links;
    // No year is tested: a number used in 2023 and again in 2024 gives two links, the one further
    // down the journal first.
    for (int i = journal.count() - 1; i >= 0; --i) {
        const BuchRecord* r = journal.record(i);
        if (!(r->bit & recordDeleted) && r->buch_nr == number) links.push_back(uint32_t(r->b_link));
    }
    return links;
}

bool RealBookkeepingServices::removeBooking(int64_t link)
{
    BookingStore& journal = books_.bookings();
    const int i = journal.indexOfLink(link);
    if (i < 0) return false;
    journal.deleteBuchRecord(i, false);
    books_.totals().calcKontoSummen(true);
    return true;
}

int RealBookkeepingServices::kontoKind(int64_t link)
{
    const AccountStore& konten = books_.konten();
    const KontoRecord* r = link != 0 ? konten.record(konten.findKontoByLink(Link(link), true)) : nullptr;
    if (!r || (r->bit & recordDeleted)) return -1;
    // The money bit is tested first and outranks the income bit. The results are 0 for a money
    // account, 2 for income, 1 for other contra accounts, and -1 above for link 0, an unknown link
    // or a deleted account.
    if (r->b & kontoGeldkto) return 0;
    return (r->b & kontoEinnahme) ? 2 : 1;
}

namespace {
BookingEditor& bookingEditor()
{
    // Created on first use, so an editor can be installed at any point of the program's start. It
    // is empty until then, which editBooking tests for.
    static BookingEditor editor;
    return editor;
}
} // namespace

void setBookingEditor(BookingEditor editor) { bookingEditor() = std::move(editor); }

bool RealBookkeepingServices::editBooking(int64_t link, const QString& title)
{
    return bookingEditor() ? bookingEditor()(link, title) : true;
}
