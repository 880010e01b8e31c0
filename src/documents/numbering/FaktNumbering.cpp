/*
 * Finds the next document and invoice numbers and writes them into a record that lacks them. The
 * settings select which sets of used numbers count; the new number is either the first gap from a
 * start number or one above the highest. Invoice numbers also keep clear of those issued to
 * documents since deleted. Since years come from the record's dates, these must be set before
 * setFaktNrRechNr runs.
 */
#include "documents/numbering/FaktNumbering.h"

#include "core/access/PrefAccess.h"
#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

#include <algorithm>
#include <vector>

namespace {
bool perYear() { return prefBool(KEY("FaktNr1NewYear"), true); }
bool creditNotesNumbered() { return prefBool(KEY("GutschriftRechNr"), false); }
int currentYear() { return yearOfDayNumber(todayDayNumber()); }

// The first number from `from` on that none of the sets (nor `blocked`) holds.
template <class Blocked>
int64_t firstFreeOfAll(const std::vector<const NumbersInUse*>& sets, int64_t from, Blocked blocked)
{
    // A jump over one set can land on a number held by another, so passes repeat until one leaves
    // k unmoved. With the sets {1, 2, 4} and {3}, 1 moves to 3, then 4, in the second pass to 5,
    // and the third pass confirms it. A start below 1 counts as 1.
    int64_t k = std::max<int64_t>(from, 1);
    for (bool moved = true; moved;) {
        moved = false;
        for (const NumbersInUse* s : sets) {
            const int64_t next = s->firstFreeFrom(k);
            if (next != k) k = next, moved = true;
        }
        const int64_t next = blocked(k);
        if (next != k) k = next, moved = true;
    }
    return k;
}

int64_t highestOfAll(const std::vector<const NumbersInUse*>& sets)
{
    // Without sets or numbers this stays 0, so numbering begins at 1.
    int64_t h = 0;
    for (const NumbersInUse* s : sets) h = std::max(h, s->highest());
    return h;
}

std::vector<const NumbersInUse*> faktSets(const FaktNumbers& n, int year)
{
    // With one count across the years, the year asked for plays no part.
    if (!perYear()) return {&n.allFaktNrs()};
    std::vector<const NumbersInUse*> sets;
    if (const NumbersInUse* s = n.faktNrs(year)) sets.push_back(s);
    // Reading the date costs more than the check; an empty set changes nothing.
    if (!n.undatedFaktNrs().isEmpty() && year == currentYear()) sets.push_back(&n.undatedFaktNrs());
    return sets;
}

std::vector<const NumbersInUse*> rechSets(const FaktNumbers& n, int year)
{
    if (!perYear()) return {&n.allRechNrs()};
    std::vector<const NumbersInUse*> sets;
    using S = FaktNumbers::RechSlot;
    // A number may stand in several of these sets; that does no harm, as the callers only need to
    // know whether any set holds it.
    for (S slot : {S::Rechnung, S::Kind12, S::Gutschrift}) {
        if (slot == S::Gutschrift && !creditNotesNumbered()) continue;
        if (const NumbersInUse* s = n.rechNrs(slot, year)) sets.push_back(s);
    }
    return sets;
}
} // namespace

bool kindHasRechNr(int kind)
{
    // The range test relies on the kinds from rechnung to letzteMahnung having consecutive values.
    return (kind >= FaktKind::rechnung && kind <= FaktKind::letzteMahnung) || kind == FaktKind::kind12
        || (kind == FaktKind::gutschrift && creditNotesNumbered());
}

int rechNrYear(const FaktRecord& rec)
{
    uint16_t day = rec.dateOld[FaktKind::rechnung];
    // With credit notes numbered, the first date that is set decides, in the order listed;
    // otherwise the invoice date alone does. A record without a deciding date counts for today's
    // year.
    if (creditNotesNumbered())
        for (int kind : {FaktKind::kind12, FaktKind::rechnung, FaktKind::gutschrift})
            if (rec.dateOld[kind] != 0) {
                day = rec.dateOld[kind];
                break;
            }
    return yearOfDayNumber(day != 0 ? day : todayDayNumber());
}

int64_t nextFaktNr(Documents& docs, int year)
{
    const std::vector<const NumbersInUse*> sets = faktSets(docs.store().numbers(), year);
    const int64_t start = prefLong(KEY("NextFaktNr"), 0);
    // The lambda blocks nothing further. With start 100 and 100 and 101 in use the answer is 102.
    if (start != 0) return firstFreeOfAll(sets, start, [](int64_t k) { return k; });
    return highestOfAll(sets) + 1;
}

int64_t nextRechNr(Documents& docs, int year)
{
    const std::vector<const NumbersInUse*> sets = rechSets(docs.store().numbers(), year);
    const IssuedRechNr& issued = docs.store().issuedRechNr();
    // An empty year makes the issued numbers answer for all years together.
    const std::optional<int> issuedYear = perYear() ? std::optional<int>(year) : std::nullopt;
    const int64_t start = prefLong(KEY("NextRechNr"), 0);
    if (start != 0)
        return firstFreeOfAll(sets, start, [&](int64_t k) { return issued.firstFreeFrom(k, issuedYear); });
    // If 17 is the highest in use but 20 was issued to a deleted invoice, the next is 21.
    return std::max(highestOfAll(sets), issued.highest(issuedYear)) + 1;
}

void setFaktNrRechNr(Documents& docs, int index)
{
    FaktRecord* r = docs.record(index);
    if (!r) return;
    bool changed = false;
    // Only a missing number is filled in, so a repeated output keeps the numbers already given.
    if (r->fFakt_nr == 0) {
        r->fFakt_nr = int32_t(nextFaktNr(docs, faktYear(*r)));
        changed = true;
    }
    if (r->fRech_nr() == 0 && kindHasRechNr(r->fStatus)) {
        r->setFRech_nr(int32_t(nextRechNr(docs, rechNrYear(*r))));
        changed = true;
    }
    if (changed) markFakturChanged(docs, index);
}

bool isFaktEntwurf(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    return r && r->fFakt_nr == 0;
}
