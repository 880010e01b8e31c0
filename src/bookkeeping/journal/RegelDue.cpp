/*
 * Decides by month arithmetic whether a recurring booking falls due; the year counts only for
 * interval code 5.
 */
#include "bookkeeping/journal/RegelDue.h"

#include "core/units/DayNumbers.h"

namespace {
// The month offsets of each interval code; 99 never matches.
constexpr uint16_t offsets[5][12] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {0, 2, 4, 6, 8, 10, 99, 99, 99, 99, 99, 99},
    {0, 3, 6, 9, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 6, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99},
    {0, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99},
};
constexpr int divisors[5] = {1, 2, 3, 6, 12};
} // namespace

bool regelIsDue(const BuchRecord& rule, int month, int year)
{
    const int ruleMonth = monthOfDayNumber(rule.date);
    if (rule.interval == 5) return ruleMonth == month && yearOfDayNumber(rule.date) == year;
    if (rule.interval > 4 || ruleMonth < 1 || month < 1 || month > 12) return false;
    // The rule's month is reduced to its place within one interval, from which the offsets count.
    // A rule of November with code 2 has phase 10 % 3 = 1 and is due in February, May, August and
    // November.
    const int phase = (ruleMonth - 1) % divisors[rule.interval];
    for (uint16_t o : offsets[rule.interval])
        if (phase + o == month - 1) return true;
    return false;
}
