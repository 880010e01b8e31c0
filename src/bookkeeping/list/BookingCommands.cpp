/*
 * Carries out the list's commands on the journal: adding, copying, deleting, assigning accounts
 * and exchanging numbers. Each works on indices that hold only until the journal is sorted or
 * shortened, so the sorting step comes after the edits by index. Commands that alter existing
 * bookings or copy one count the account totals again at the end; newBooking leaves the totals and
 * the sorting to its caller.
 */
#include "bookkeeping/list/BookingCommands.h"

#include "bookkeeping/Books.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"

#include <algorithm>
#include <cstring>

int buchSortCodeOfColumn(const QString& ident)
{
    // The position in this array is the sort code that BuchSortKeys switches on: "Name" is 3 and
    // "Kurs" is 17. Moving an entry would sort its column by another value.
    static const char* const keys[] = {"Datum", "ChangeTime", "Link", "Name", "Brutto", "Von", "Haushalt", "Nach", "Mwst",
                                       "Nr", "Interval", "Saldo", "RemindTime", "LastBooked", "CreateTime", "Remark",
                                       "Anteile", "Kurs"};
    for (int i = 0; i < int(std::size(keys)); ++i)
        if (ident == QLatin1String(keys[i])) return i;
    return -1;
}

int newBooking(Books& books, bool withDefault)
{
    BookingStore& journal = books.bookings();
    const Dict& root = books.root();
    const Value* rec = root.find(KEY("BuchStructDefault"));
    const Value* dic = root.find(KEY("BuchDefault"));
    BuchRecord tpl{};
    Dict tplDic;
    // The saved bytes are copied straight over a BuchRecord, so a block of another size is refused
    // and the ordinary defaults are used.
    const bool useDefault = withDefault && rec && rec->isData() && rec->toData().size() == int(sizeof(BuchRecord));
    if (useDefault) {
        std::memcpy(&tpl, rec->toData().constData(), sizeof tpl);
        tpl.bit = 0;
        // A deep copy keeps later edits of the new booking from reaching the saved default.
        tplDic = dic && dic->isDict() ? dic->toDict().deepCopy() : Dict();
    }
    const int at = journal.newBuchRecord(useDefault ? &tpl : nullptr, useDefault ? &tplDic : nullptr, true);
    if (at < 0) return -1;
    // Numbered only once the record exists, because the year that decides the free number is read
    // from it.
    journal.setBuchNr(at, journal.nextFreeBuchNr(bookingYear(*journal.record(at))));
    journal.markBuchChanged(at);
    return at;
}

int duplicateBooking(Books& books, int source)
{
    BookingStore& journal = books.bookings();
    if (!journal.record(source)) return -1;
    // Copied by value, so clearing `bit` below leaves the source booking as it is.
    BuchRecord tpl = *journal.record(source);
    tpl.bit = 0;
    const Dict src = journal.dict(source);
    const Dict tplDic = src.deepCopy();
    const int at = journal.newBuchRecord(&tpl, &tplDic, true);
    if (at < 0) return -1;
    Dict d = journal.dict(at);
    dicSetLong(d, KEY("SourceLink"), dicLong(src, KEY("Link")));
    journal.setBuchNr(at, journal.nextFreeBuchNr(bookingYear(*journal.record(at))));
    journal.markBuchChanged(at);
    // Comes last because it moves the record: `at` is out of date afterwards and the new place is
    // what the caller gets.
    const int sorted = journal.sortInBuchRecord(at);
    books.totals().calcKontoSummen(true);
    return sorted;
}

int deleteBookings(Books& books, std::vector<int> indices)
{
    BookingStore& journal = books.bookings();
    std::sort(indices.begin(), indices.end());
    // Repeated indices would delete a second booking once others had moved up. {2, 5, 2} becomes
    // {2, 5} and is worked off as 5, then 2, so removing one cannot shift those still to come.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    int n = 0;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (!journal.record(*it)) continue;
        journal.deleteBuchRecord(*it, true);
        ++n;
    }
    books.ctx().noBuchRedraw = true;
    books.totals().calcKontoSummen(true);
    books.ctx().noBuchRedraw = false;
    return n;
}

int setAccountOfBookings(Books& books, const std::vector<int>& indices, Link account, bool geld)
{
    BookingStore& journal = books.bookings();
    int n = 0;
    for (int i : indices) {
        BuchRecord* r = journal.record(i);
        if (!r) continue;
        int32_t& field = geld ? r->geldLinkNew : r->gegenLinkNew;
        // A booking that already has the account is neither marked changed nor counted in the
        // answer.
        if (uint32_t(field) == uint32_t(account)) continue;
        field = int32_t(account);
        journal.markBuchChanged(i);
        ++n;
    }
    books.totals().calcKontoSummen(false);
    return n;
}

SwapResult swapBookingNumbers(Books& books, const std::vector<int>& indices)
{
    BookingStore& journal = books.bookings();
    if (indices.size() != 2 || !journal.record(indices[0]) || !journal.record(indices[1]) || indices[0] == indices[1])
        return SwapResult::NotTwo;
    const int a = indices[0], b = indices[1];
    if (prefBool(KEY("BuchNr1NewYear"), true)
        && bookingYear(*journal.record(a)) != bookingYear(*journal.record(b)))
        return SwapResult::DifferentYears;
    // Both numbers are read before either is written, otherwise the second booking would get its
    // own number back.
    const int32_t na = journal.record(a)->buch_nr, nb = journal.record(b)->buch_nr;
    journal.setBuchNr(a, nb);
    journal.setBuchNr(b, na);
    journal.markBuchChanged(a);
    journal.markBuchChanged(b);
    // The stored balances belong to the order before the exchange, so they are declared out of
    // order before sorting and counting again.
    books.ctx().saldoInOrder = false;
    journal.resortBuchList(journal.table()->sortCode);
    books.totals().calcKontoSummen(false);
    return SwapResult::Swapped;
}
