/*
 * Converts between day numbers and calendar dates and decides from them when a recurring rule is
 * due. A rule's date serves twice: its day and month set the rhythm, and the whole date sets the
 * last month. regelWaits combines this with the last posting, and countWaitingRegeln applies it to
 * the rules not deleted.
 */
#include "bookkeeping/recurring/RegelDates.h"

#include "bookkeeping/journal/BookingStore.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/units/DayNumbers.h"

#include <algorithm>

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, int m, int d)
{
    // The year is counted from March, so a leap day comes last and shifts no other month; January
    // and February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Day number 0 is therefore 1904-01-01, and 1 is the day after.
const int64_t epoch1904 = daysFromCivil(1904, 1, 1);

// Added to a phase it stays above 11, so it matches no month.
constexpr uint16_t never = 99;
// One row per interval code 0 to 4, each in months from the phase; the zeros filling the third row
// only repeat its first offset.
constexpr uint16_t offsets[5][12] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {0, 2, 4, 6, 8, 10, never, never, never, never, never, never},
    {0, 3, 6, 9, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 6, never, never, never, never, never, never, never, never, never, never},
    {0, never, never, never, never, never, never, never, never, never, never, never},
};
constexpr int divisors[5] = {1, 2, 3, 6, 12};
} // namespace

CivilDay civilOfDayNumber(int64_t day)
{
    // Undoes daysFromCivil: 146097 days make one 400-year era, and mp counts the months from
    // March.
    const int64_t z = day + epoch1904 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {int(yoe + era * 400 + (m <= 2)), m, d};
}

int daysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

uint16_t dayNumberOfCivil(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1) return 0;
    const int64_t n = daysFromCivil(year, month, std::min(day, daysInMonth(year, month))) - epoch1904;
    return n > 0 && n <= maxDayNumber ? uint16_t(n) : 0;
}

namespace {
bool dueInMonth(uint16_t interval, const CivilDay& date, int month, int year)
{
    if (month < 1 || month > 12) return false;
    if (interval == 5) return date.month == month && date.year == year;
    if (interval > 4) return false;  // a code the program does not know is never due
    // Example: interval 2 dated in November has phase 10 % 3 = 1, so it is due in February, May,
    // August and November.
    const int phase = (date.month - 1) % divisors[interval];
    for (uint16_t o : offsets[interval])
        if (phase + o == month - 1) return true;
    return false;
}
} // namespace

bool regelDueInMonth(const BuchRecord& rule, int month, int year)
{
    return dueInMonth(rule.interval, civilOfDayNumber(rule.date), month, year);
}

uint16_t regelPostingDay(const BuchRecord& rule, int month, int year)
{
    return dayNumberOfCivil(year, month, civilOfDayNumber(rule.date).day);
}

bool regelWaits(const BuchRecord& rule, uint16_t lastPosted, uint16_t today)
{
    // Codes above 5 must leave here, because the interval indexes divisors below.
    if (lastPosted == 0 || rule.interval > 5) return false;
    const CivilDay date = civilOfDayNumber(rule.date), last = civilOfDayNumber(lastPosted),
                   now = civilOfDayNumber(today);
    const int from = monthIndex(last.year, last.month);
    int to = monthIndex(now.year, now.month);
    if (rule.interval == 5) {
        // A one-time rule without a date gets 0 here and so does not wait.
        const uint16_t posting = dayNumberOfCivil(date.year, date.month, date.day);
        return posting > lastPosted && monthIndex(date.year, date.month) <= to;
    }
    // No month after the final day's is posted (a rule without one has no end).
    if (rule.date != 0) to = std::min(to, monthIndex(date.year, date.month));
    if (from > to) return false;
    // Every month after the last posting's has its posting day after it; among
    // k of them one is due (k the interval's months).
    if (to - from - 1 >= divisors[rule.interval]) return true;
    // The last posting's own month counts too: posted on the 10th, a rule for the 20th still
    // waits.
    for (int i = from; i <= to; ++i) {
        const int y = i / 12, m = i % 12 + 1;
        if (dueInMonth(rule.interval, date, m, y) && dayNumberOfCivil(y, m, date.day) > lastPosted) return true;
    }
    return false;
}

int64_t countWaitingRegeln(const BookingStore& rules, uint16_t today)
{
    int64_t n = 0;
    for (int i = 0; i < rules.count(); ++i) {
        const BuchRecord* r = rules.record(i);
        if (r->bit & recordDeleted) continue;
        const Value* last = rules.dict(i).find(KEY("RegelLastBuchDate"));
        if (last && regelWaits(*r, uint16_t(last->toInt64()), today)) ++n;
    }
    return n;
}
