/*
 * Keeps issued invoice numbers in two forms: by year in a dictionary under the root, and joined in
 * all_ for questions without a year. adopt builds all_ from the dictionary and has to run before
 * remember, which writes into the adopted root and into both forms. The queries only read.
 */
#include "documents/numbering/IssuedRechNr.h"

#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktRecord.h"

#include <algorithm>

namespace {
Key rootKey() { return KEY("RechNrVergeben"); }
Key yearKey(int year) { return Key(QString::number(year)); }
} // namespace

int64_t firstIndexNotIn(const IndexSet& set, int64_t from)
{
    // A negative number would turn into a huge one in the unsigned comparison below.
    if (from < 0) return from;
    const auto& r = set.ranges();
    // The last range starting at or before `from`.
    auto it = std::upper_bound(r.begin(), r.end(), uint64_t(from),
                               [](uint64_t v, const IndexRange& x) { return v < x.first; });
    if (it == r.begin()) return from;
    --it;
    // A range from 5 with count 3 has its end at 8: from 6 the answer is 8, while 8 itself is
    // returned unchanged. One jump suffices as long as ranges that touch are kept merged.
    const uint64_t end = it->first + it->count;
    return uint64_t(from) < end ? int64_t(end) : from;
}

void IssuedRechNr::adopt(const Dict& root)
{
    root_ = root;
    const Value* kept = root_.find(rootKey());
    // A missing or wrongly typed entry gives an empty dictionary that is not yet tied to the root;
    // remember fetches the root's own.
    byYear_ = kept && kept->isDict() ? kept->toDict() : Dict();
    all_ = IndexSet();
    for (const DictEntry& e : byYear_) {
        if (!e.value.isIndexSet()) continue;
        for (const IndexRange& range : e.value.toIndexSet().ranges()) all_.addRange(range.first, range.count);
    }
}

void IssuedRechNr::remember(const FaktRecord& rec)
{
    const int32_t nr = rec.fRech_nr();
    if (nr <= 0) return;
    byYear_ = dicDict(root_, rootKey());
    bool any = false;
    for (int kind : {FaktKind::rechnung, FaktKind::gutschrift, FaktKind::kind12}) {
        const uint16_t day = rec.dateOld[kind];
        if (day == 0) continue;
        any = true;
        // Dates in two years enter the number under both; two dates in the same year leave it
        // there once.
        dicIndexSet(byYear_, yearKey(yearOfDayNumber(day))).add(uint64_t(nr));
    }
    if (!any) dicIndexSet(byYear_, yearKey(yearOfDayNumber(todayDayNumber()))).add(uint64_t(nr));
    all_.add(uint64_t(nr));
}

bool IssuedRechNr::contains(int64_t nr, std::optional<int> year) const
{
    if (nr < 0) return false;
    if (!year) return all_.contains(uint64_t(nr));
    const Value* v = byYear_.find(yearKey(*year));
    return v && v->isIndexSet() && v->toIndexSet().contains(uint64_t(nr));
}

int64_t IssuedRechNr::firstFreeFrom(int64_t from, std::optional<int> year) const
{
    if (!year) return firstIndexNotIn(all_, from);
    const Value* v = byYear_.find(yearKey(*year));
    // A year without a set has no issued numbers, so `from` itself is free.
    return v && v->isIndexSet() ? firstIndexNotIn(v->toIndexSet(), from) : from;
}

int64_t IssuedRechNr::highest(std::optional<int> year) const
{
    if (!year) return std::max<int64_t>(0, all_.lastIndex());
    const Value* v = byYear_.find(yearKey(*year));
    return v && v->isIndexSet() ? std::max<int64_t>(0, v->toIndexSet().lastIndex()) : 0;
}
