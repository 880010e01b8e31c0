/*
 * Counts booking numbers per year and in total; each booking enters and leaves both sets together,
 * and a deleted one touches neither.
 */
#include "bookkeeping/journal/BookingNumbers.h"

#include "core/tables/RecordHead.h"
#include "core/units/DayNumbers.h"

#include <algorithm>
#include <limits>

int bookingYear(const BuchRecord& r) { return yearOfDayNumber(r.date); }

void BookingNumbers::add(const BuchRecord& r)
{
    if (r.bit & recordDeleted) return;
    byYear_[bookingYear(r)].add(r.buch_nr);
    all_.add(r.buch_nr);
}

void BookingNumbers::remove(const BuchRecord& r)
{
    // The record must still hold the number, date and deleted bit it was added with, otherwise
    // another entry is taken out.
    if (r.bit & recordDeleted) return;
    auto y = byYear_.find(bookingYear(r));
    if (y != byYear_.end()) y->second.remove(r.buch_nr);
    all_.remove(r.buch_nr);
}

void BookingNumbers::clear()
{
    byYear_.clear();
    all_.clear();
}

int32_t BookingNumbers::nextFree(int year, int64_t nextBuchNr, bool perYear) const
{
    static const NumberSet none;
    const NumberSet* set = &all_;
    if (perYear) {
        auto y = byYear_.find(year);
        set = y == byYear_.end() ? &none : &y->second;
    }
    // In 64 bits, one above the highest cannot overflow before the clamp to 1 up to the int32
    // maximum.
    constexpr int64_t last = std::numeric_limits<int32_t>::max();
    int64_t n = nextBuchNr <= 0 ? int64_t(set->highest()) + 1 : set->firstFreeFrom(nextBuchNr);
    return int32_t(std::clamp<int64_t>(n, 1, last));
}

int BookingNumbers::count(int32_t number, int year) const
{
    if (year == 0) return all_.count(number);
    auto y = byYear_.find(year);
    return y == byYear_.end() ? 0 : y->second.count(number);
}
