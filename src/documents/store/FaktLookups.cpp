/*
 * Finds documents by Link, document number or invoice number, and lists the employees for a menu.
 * The number searches take candidates from the store's number index, which may be out of date, and
 * check each one against its current record before it counts. Where several documents fit, the one
 * furthest down the table wins. Nothing here changes a document.
 */
#include "documents/store/FaktLookups.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "framework/store/Groups.h"

#include <QDate>
#include <algorithm>

namespace {
// The places of the candidates that are still what they were told to be.
template <class Match>
int lastMatching(Documents& docs, const std::vector<FaktNumbers::Candidate>& candidates, int excluded, Match match)
{
    // Stays -1 when no candidate passes; otherwise it ends as the highest index, whatever order
    // the candidates come in.
    int best = -1;
    const DocumentStore& store = docs.store();
    for (const FaktNumbers::Candidate& c : candidates) {
        // The place it had (a Link names one document), unless the table moved
        // since; then by its Link and dictionary.
        int i = c.index;
        // A null record means the remembered place is now outside the table. The Link is compared
        // unsigned, so one with its top bit set does not turn negative and miss.
        const FaktRecord* r = store.record(i);
        if (!r || uint32_t(r->f_link) != uint64_t(c.link)) {
            i = store.indexOfLink(c.link);
            if (i < 0 || !store.holdsAt(i, c.dict)) continue;
            r = store.record(i);
        }
        // Deletion, number and date are tested on the live record, because the candidate only
        // tells what was true when it was noted.
        if (i == excluded || r->isDeleted() || !match(*r)) continue;
        best = std::max(best, i);
    }
    return best;
}

// The days of a year, found once per lookup rather than a date per candidate.
struct YearDays {
    // The range is half open: for 2024 it runs from 1 January 2024 up to, but not including, 1
    // January 2025, so leap years need no special case.
    explicit YearDays(int year)
        : from(dayNumberOfQDate(QDate(year, 1, 1))), to(dayNumberOfQDate(QDate(year + 1, 1, 1)))
    {
    }
    // Day 0 means the date is not set and must not count for any year.
    bool holds(uint16_t day) const { return day != 0 && day >= from && day < to; }
    int64_t from, to;
};
} // namespace

int findFakturByLink(Documents& docs, Link link)
{
    const int i = docs.store().indexOfLink(link);
    if (i < 0 && (g.master || g.debug)) errBox(QStringLiteral("Faktur-Link nicht gefunden"));
    return i;
}

int searchFaktNr(Documents& docs, int64_t number, bool warn, int excluded, int year)
{
    const int64_t start = g.debug ? msClock() : 0;
    // Year 0 switches the year test off, so the number alone decides.
    auto match = [&](const FaktRecord& r) { return r.fFakt_nr == number && (year == 0 || faktYear(r) == year); };
    const FaktNumbers& numbers = docs.store().numbers();
    int found = -1;
    if (year == 0) {
        found = lastMatching(docs, numbers.withFaktNrAnyYear(number), excluded, match);
    } else {
        // Undated documents are filed under year 0 in the number index, so the current year needs
        // a second probe. The larger of the two results keeps the last document, and -1 loses
        // against any hit.
        found = lastMatching(docs, numbers.withFaktNr(number, year), excluded, match);
        // Documents without any date count for the current year.
        if (year == yearOfDayNumber(todayDayNumber()))
            found = std::max(found, lastMatching(docs, numbers.withFaktNr(number, 0), excluded, match));
    }
    if (g.debug) logMessage(fmt(QStringLiteral("searchFaktNr: %lld ms"), msClock() - start));
    if (found < 0 && warn)
        errBox(year != 0 ? fmt(QStringLiteral("Faktur Nr. %ld aus dem Jahr %ld ist nicht in der Liste"), number,
                               int64_t(year))
                         : fmt(QStringLiteral("Faktur Nr. %ld|ist nicht in der Liste"), number));
    return found;
}

int checkRechNr(Documents& docs, int64_t number, int excluded, int year)
{
    const int64_t start = g.debug ? msClock() : 0;
    const YearDays days(year);
    // Either date is enough: an invoice dated December 2023 with a credit-note date in January
    // 2024 is found for both years.
    const int found = lastMatching(docs, docs.store().numbers().withRechNr(number, year), excluded, [&](const FaktRecord& r) {
        return r.fRech_nr() == number && (days.holds(r.dateOld[FaktKind::rechnung]) || days.holds(r.dateOld[FaktKind::gutschrift]));
    });
    if (g.debug) logMessage(fmt(QStringLiteral("checkRechNr: %lld ms"), msClock() - start));
    return found;
}

std::vector<RecordMenuItem> fillMitarbeiterMenu(Link selected, int* position)
{
    std::vector<RecordMenuItem> items;
    if (position) *position = -1;
    const Persons& pers = persons();
    if (pers.store().count() == 0) return items;
    // The loop does not stop at a hit, so with several groups of that name the last one counts.
    Link group = 0;
    for (const Value& v : pers.groupArray().items())
        if (v.isDict() && dicString(v.toDict(), KEY("Name")).compare(QLatin1String("Mitarbeiter"), Qt::CaseInsensitive) == 0)
            group = dicLong(v.toDict(), KEY("Link"));
    if (selected == 0 && position) *position = 0;
    if (group == 0) return items;
    for (const Value& v : pers.persArray().items()) {
        if (!v.isDict()) continue;
        const Dict p = v.toDict();
        if (dicBool(p, KEY("Deleted")) || !dicInGroup(p, group)) continue;
        RecordMenuItem item;
        item.title = persAdrName1Disp(p, 0);
        item.tag = dicLong(p, KEY("Link"));
        // A person whose Link is 0 is not marked when nothing is selected.
        item.marked = item.tag == selected && selected != 0;
        // Place 0 belongs to the "none" item, which is not in this list. The third person is
        // reached with two items stored and so gets place 3. A selected Link that is not listed
        // leaves the position untouched.
        if (item.marked && position) *position = int(items.size()) + 1;
        items.push_back(item);
    }
    return items;
}
