/*
 * Turns a displayed row into the entry the list output places, and registers one maker of such
 * sources for the bookings and one for the recurring bookings.
 */
#include "bookkeeping/listoutput/BookingListSource.h"

#include "bookkeeping/Books.h"
#include "framework/list/ListState.h"

// A row without a record yields a default entry. The index goes into regel or buch depending on
// the list, and only ordinary bookings ask the callback for their document.
ListOutputEntry BookingListSource::entry(int row)
{
    ListOutputEntry e;
    const int index = indexAt(row);
    const BookingStore& list = books_.list(recurring_);
    const BuchRecord* r = index >= 0 ? list.record(index) : nullptr;
    if (!r) return e;
    if (recurring_) {
        e.regel = index;
    } else {
        e.buch = index;
        if (r->b_faktLink > 0 && documentOf_) documentOf_(r->b_faktLink, e);
    }
    const int contra = list.findGegenKonto(index);
    if (const KontoRecord* k = contra >= 0 ? books_.konten().record(contra) : nullptr)
        e.income = (k->b & kontoEinnahme) != 0;
    e.sum = list.buchBetrag(*r);
    return e;
}

int64_t bookingIndexByNumber(const Books& books, int32_t number, int year)
{
    return books.bookings().findBuchungByNr(number, false, -1, year);
}

void installBookingListSources(std::function<Books*()> books, BookingListSource::DocumentOfBooking documentOf)
{
    for (const bool recurring : {false, true})
        setListOutputSourceMaker(recurring ? ListRegel : ListBuch,
                                 [books, recurring, documentOf](const ListState& state) -> std::unique_ptr<ListOutputSource> {
                                     // The books are asked for anew each time a source is made;
                                     // without books there is no source.
                                     Books* b = books();
                                     if (!b) return nullptr;
                                     return std::make_unique<BookingListSource>(state, *b, recurring, documentOf);
                                 });
}
