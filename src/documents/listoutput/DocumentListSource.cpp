/*
 * Supplies the list output with one entry per displayed document, and fills in the document fields
 * for entries that start from a booking. The installed maker creates a source for a given list
 * state; entry() then goes from row to table index to record, and looks up persons and booking by
 * their links and numbers.
 */
#include "documents/listoutput/DocumentListSource.h"

#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "framework/list/ListState.h"

ListOutputEntry DocumentListSource::entry(int row)
{
    ListOutputEntry e;
    const int index = indexAt(row);
    const FaktRecord* r = index >= 0 ? docs_.record(index) : nullptr;
    // A row without a record gives an entry with its defaults.
    if (!r) return e;
    const Dict d = docs_.dict(index);
    e.f_pos = index;
    e.mwstIdx = -1;
    if (r->fPersLink > 0) e.pers = pers4Link(pers_, r->fPersLink);
    e.rechAdrLink = dicLong(d, KEY("FaktRechAdrLink"));
    e.liefAdrLink = dicLong(d, KEY("FaktLieferIdx"));
    if (const int64_t employee = dicLong(d, KEY("Mitarbeiter")); employee > 0) e.mitarbeiter = pers4Link(pers_, employee);
    if (r->fBuch_nr > 0 && findBooking_) {
        // The finder gets the booking number with a year: that of the invoice day, else of the
        // credit note day, else 0.
        uint16_t day = r->dateOld[FaktKind::rechnung];
        if (day == 0) day = r->dateOld[FaktKind::gutschrift];
        e.buch = findBooking_(r->fBuch_nr, day > 0 ? yearOfDayNumber(day) : 0);
    }
    if (RichText info = dicAttributedString(d, KEY("Info")); !info.isEmpty()) e.info = info;
    const int64_t gross = convertCurrency(r->fSum_brutto, r->has(FaktBit::euro) ? 1 : 0, tavo.euro ? 1 : 0);
    // Purchase orders and credit notes count negative, so a gross of 11900 becomes -11900.
    e.sum = r->fStatus == FaktKind::bestellung || r->fStatus == FaktKind::gutschrift ? -gross : gross;
    return e;
}

// Leaves the entry untouched when the link is not positive or finds no document; otherwise sets
// just the document's fields.
void fillDocumentOfBooking(Documents& docs, Persons& persons, int64_t faktLink, ListOutputEntry& e)
{
    const int doc = faktLink > 0 ? docs.store().indexOfLink(faktLink) : -1;
    const FaktRecord* f = doc >= 0 ? docs.record(doc) : nullptr;
    if (!f) return;
    e.f_pos = doc;
    // No box per booking for a customer who is gone: the fields stay empty.
    if (f->fPersLink > 0) e.pers = pers4Link(persons, f->fPersLink);
    e.rechAdrLink = dicLong(docs.dict(doc), KEY("FaktRechAdrLink"));
}

void installDocumentListSource(DocumentListSource::BookingFinder findBooking)
{
    // The finder is captured by value because the maker is kept beyond this call; documents() and
    // persons() are asked anew for each source.
    setListOutputSourceMaker(ListFaktur, [findBooking](const ListState& state) -> std::unique_ptr<ListOutputSource> {
        return std::make_unique<DocumentListSource>(state, documents(), persons(), findBooking);
    });
}
