/*
 * Turns journal bookings into recurring rules. Each copy is created in the rules, corrected there,
 * marked changed and then sorted in, so its Link, not its index, identifies it until the end.
 */
#include "bookkeeping/recurring/RegelCopy.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/recurring/RegelDates.h"
#include "bookkeeping/recurring/RegelPosting.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"

std::vector<int> copy2Regel(Books& books, const std::vector<int>& bookingIndices)
{
    BookingStore& journal = books.bookings();
    BookingStore& rules = books.rules();
    std::vector<Link> made;
    for (auto it = bookingIndices.rbegin(); it != bookingIndices.rend(); ++it) {
        const BuchRecord* b = journal.record(*it);
        if (!b) continue;
        const BuchRecord tpl = *b;
        const Dict bd = journal.dict(*it);
        const int i = rules.newBuchRecord(&tpl, &bd, true);
        // The rules made so far stay and are still returned.
        if (i < 0) break;
        BuchRecord* r = rules.record(i);
        r->bit = uint16_t(r->bit & ~(recordMark | recordDeleted));
        r->saldo = 0;
        // 2080 is a leap year, so a booking of 29 February keeps its day.
        const CivilDay on = civilOfDayNumber(tpl.date);
        rules.setDate(i, dayNumberOfCivil(2080, on.month, on.day));
        Dict d = rules.dict(i);
        for (Key k : {KEY("Deleted"), KEY("Mark"), KEY("StructIdx")}) d.remove(k);
        dicSetLong(d, KEY("RegelLastBuchDate"), tpl.date);
        rules.markBuchChanged(i);
        // Noted before the sort, which can also move the rules made earlier.
        made.push_back(Link(uint32_t(r->b_link)));
        rules.sortInBuchRecord(i);
    }
    std::vector<int> at;
    for (Link l : made) at.push_back(rules.indexOfLink(l));
    regelRedisplay();
    return at;
}
