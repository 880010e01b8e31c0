/*
 * Checks the date rules of recurring bookings on bare records, without setting up any books. The
 * calendar functions are held against QDate, then the months in which a rule is due and the day it
 * posts, and last whether a rule waits for a posting, given its last one and today. A rule is just
 * an interval code and a date here, and days are passed as 16-bit day numbers.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/journal/RegelDue.h"
#include "bookkeeping/recurring/RegelDates.h"

#include <gtest/gtest.h>

namespace {
// The cast keeps 16 bits, like the date in the record. The dates used here up to 2080 fit; 2084 is
// already out of range.
uint16_t dayOf(int y, int m, int d) { return uint16_t(dayNumberOfQDate(QDate(y, m, d))); }

BuchRecord ruleOf(int interval, const QDate& date)
{
    // Everything but interval and date stays zero, so these two alone decide the outcome.
    BuchRecord r{};
    r.interval = uint16_t(interval);
    r.date = uint16_t(dayNumberOfQDate(date));
    return r;
}
} // namespace

TEST(RegelDates, TheCalendarAgreesWithQDate)
{
    // Steps of 37 days land on changing days of the month and cover the whole range without trying
    // every day.
    for (int64_t day = 1; day <= maxDayNumber; day += 37) {
        const QDate q = qdateOfDayNumber(day);
        const CivilDay c = civilOfDayNumber(day);
        ASSERT_EQ(c.year, q.year()) << day;
        ASSERT_EQ(c.month, q.month()) << day;
        ASSERT_EQ(c.day, q.day()) << day;
        ASSERT_EQ(dayNumberOfCivil(c.year, c.month, c.day), day);
    }
    EXPECT_EQ(dayNumberOfCivil(2028, 2, 31), dayOf(2028, 2, 29)) << "cut to the month's end";
    EXPECT_EQ(dayNumberOfCivil(2027, 2, 29), dayOf(2027, 2, 28));
    // A day too late for its month is cut, but a year out of range or a month 13 gives 0, which
    // stands for no day.
    EXPECT_EQ(dayNumberOfCivil(2084, 1, 1), 0) << "beyond the day numbers";
    EXPECT_EQ(dayNumberOfCivil(2025, 13, 1), 0);
}

// Per interval code: the months a rule is due in a year and the day it posts in each.
TEST(RegelDates, DueMonthsAndPostingDaysPerInterval)
{
    struct Case {
        int interval;
        QDate date;
        int year;
        std::vector<QDate> postings;
    };
    // Only the cycle counts for the repeating codes, not whether the date has passed: a rule dated
    // 2028 is due in 2027, and one dated 2025 still in 2028. The month of the date sets the
    // rhythm, so two-monthly from April falls on the even months. Code 5 alone is tied to its
    // year.
    const Case cases[] = {
        // Monthly on the 31st: every month, cut to its length; 29 February in a leap year.
        {0, {2025, 1, 31}, 2028,
         {{2028, 1, 31}, {2028, 2, 29}, {2028, 3, 31}, {2028, 4, 30}, {2028, 5, 31}, {2028, 6, 30}, {2028, 7, 31},
          {2028, 8, 31}, {2028, 9, 30}, {2028, 10, 31}, {2028, 11, 30}, {2028, 12, 31}}},
        // Two-monthly from 31 January.
        {1, {2025, 1, 31}, 2026,
         {{2026, 1, 31}, {2026, 3, 31}, {2026, 5, 31}, {2026, 7, 31}, {2026, 9, 30}, {2026, 11, 30}}},
        {1, {2025, 4, 10}, 2026, {{2026, 2, 10}, {2026, 4, 10}, {2026, 6, 10}, {2026, 8, 10}, {2026, 10, 10}, {2026, 12, 10}}},
        // Quarterly on 15 February.
        {2, {2025, 2, 15}, 2026, {{2026, 2, 15}, {2026, 5, 15}, {2026, 8, 15}, {2026, 11, 15}}},
        {2, {2025, 12, 31}, 2026, {{2026, 3, 31}, {2026, 6, 30}, {2026, 9, 30}, {2026, 12, 31}}},
        // Half-yearly on 10 September.
        {3, {2025, 9, 10}, 2026, {{2026, 3, 10}, {2026, 9, 10}}},
        // Yearly on 29 February: the 28th in a common year.
        {4, {2028, 2, 29}, 2027, {{2027, 2, 28}}},
        {4, {2028, 2, 29}, 2032, {{2032, 2, 29}}},
        // Once: only in the month and year of its date.
        {5, {2025, 6, 5}, 2025, {{2025, 6, 5}}},
        {5, {2025, 6, 5}, 2026, {}},
        // A code the program does not know is never due.
        {6, {2025, 6, 5}, 2025, {}},
        {0xFFFF, {2025, 6, 5}, 2025, {}},
    };
    for (const Case& c : cases) {
        const BuchRecord r = ruleOf(c.interval, c.date);
        std::vector<QDate> got;
        // All twelve months are asked, so a month wrongly due is noticed as well as a missing one.
        for (int m = 1; m <= 12; ++m) {
            const bool due = regelDueInMonth(r, m, c.year);
            EXPECT_EQ(due, regelIsDue(r, m, c.year)) << "both checks agree, code " << c.interval << " month " << m;
            if (due) got.push_back(qdateOfDayNumber(regelPostingDay(r, m, c.year)));
        }
        EXPECT_EQ(got, c.postings) << "code " << c.interval << " from " << c.date.toString().toStdString() << " in "
                                   << c.year;
    }
}

TEST(RegelDates, ARuleWaitsForEachDueDateAfterItsLastPosting)
{
    struct Case {
        const char* what;
        int interval;
        // For a repeating code, date is also the end of the rule, and 2080 stands for one that
        // runs on. A rule ended on 1 October and last posted on 1 September still waits for that
        // one posting; once posted on 1 October it is finished.
        QDate date, last, today;
        bool waits;
    };
    // Today counts by its month: a rule due on 15 May waits from 1 May on, but not yet on 30
    // April. Missed months do not lapse, so a yearly posting of February still waits in April.
    const Case cases[] = {
        {"monthly, this month's day still to come", 0, {2080, 3, 1}, {2026, 1, 1}, {2026, 2, 10}, true},
        {"monthly, posted this month", 0, {2080, 3, 15}, {2026, 2, 15}, {2026, 2, 10}, false},
        {"monthly on the 31st, 28 February not yet", 0, {2080, 1, 31}, {2026, 1, 31}, {2026, 2, 10}, true},
        {"monthly, three months without a start", 0, {2080, 1, 1}, {2025, 11, 1}, {2026, 2, 28}, true},
        {"yearly in February, the program not started since January", 4, {2080, 2, 10}, {2025, 2, 10},
         {2026, 4, 2}, true},
        {"yearly in February, posted this year", 4, {2080, 2, 10}, {2026, 2, 10}, {2026, 12, 31}, false},
        {"quarterly, the next quarter not reached", 2, {2080, 2, 15}, {2026, 2, 15}, {2026, 4, 30}, false},
        {"quarterly, May reached", 2, {2080, 2, 15}, {2026, 2, 15}, {2026, 5, 1}, true},
        {"posted ahead of today", 0, {2080, 1, 1}, {2026, 6, 1}, {2026, 2, 1}, false},
        {"once, missed last year", 5, {2025, 6, 5}, {2025, 1, 1}, {2026, 1, 2}, true},
        {"once, posted", 5, {2025, 6, 5}, {2025, 6, 5}, {2026, 1, 2}, false},
        {"once, in a later month", 5, {2026, 6, 5}, {2025, 6, 5}, {2026, 1, 2}, false},
        {"monthly, ended last year", 0, {2025, 10, 1}, {2025, 9, 1}, {2026, 2, 1}, true},
        {"monthly, ended and posted to its end", 0, {2025, 10, 1}, {2025, 10, 1}, {2026, 2, 1}, false},
        {"monthly, ends this month", 0, {2026, 2, 20}, {2026, 1, 20}, {2026, 2, 1}, true},
        {"never posted", 0, {2080, 1, 1}, {}, {2026, 1, 2}, false},
        {"unknown code", 9, {2080, 1, 1}, {2020, 1, 1}, {2026, 1, 2}, false},
    };
    for (const Case& c : cases) {
        const BuchRecord r = ruleOf(c.interval, c.date);
        // An empty date becomes 0, meaning never posted, and such a rule does not wait.
        const uint16_t last = c.last.isValid() ? uint16_t(dayNumberOfQDate(c.last)) : 0;
        EXPECT_EQ(regelWaits(r, last, uint16_t(dayNumberOfQDate(c.today))), c.waits) << c.what;
    }
}
