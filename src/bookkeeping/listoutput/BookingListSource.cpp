#include "bookkeeping/listoutput/BookingListSource.h"

#include "bookkeeping/Books.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "documents/listoutput/DocumentListSource.h"
#include "documents/store/Documents.h"
#include "framework/list/ListState.h"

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
        Documents& docs = documents();
        const int doc = r->b_faktLink > 0 ? docs.store().indexOfLink(Link(r->b_faktLink)) : -1;
        if (const FaktRecord* f = doc >= 0 ? docs.record(doc) : nullptr) {
            e.f_pos = doc;
            // No box per booking for a customer who is gone: the fields stay empty.
            if (f->fPersLink > 0) e.pers = pers4Link(persons(), f->fPersLink);
            e.rechAdrLink = dicLong(docs.dict(doc), KEY("FaktRechAdrLink"));
        }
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

void installBookingListSources(std::function<Books*()> books)
{
    for (const bool recurring : {false, true})
        setListOutputSourceMaker(recurring ? ListRegel : ListBuch,
                                 [books, recurring](const ListState& state) -> std::unique_ptr<ListOutputSource> {
                                     Books* b = books();
                                     if (!b) return nullptr;
                                     return std::make_unique<BookingListSource>(state, *b, recurring);
                                 });
    installDocumentListSource([books](int32_t number, int year) -> int64_t {
        const Books* b = books();
        return b ? bookingIndexByNumber(*b, number, year) : -1;
    });
}
