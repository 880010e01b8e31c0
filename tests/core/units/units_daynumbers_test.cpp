// Day numbers, local seconds and calendar dates; the test runs in Berlin time.
#include "core/messages/Protocol.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "support/Fakes.h"

#include <QElapsedTimer>
#include <QTimeZone>

namespace {
// Takes wall-clock time in the local zone, while utcMoment names an instant without regard to it.
// The tests compare the two to check the offset.
Date localMoment(int y, int mo, int d, int h, int mi = 0, int s = 0)
{
    return dateOfDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}
Date utcMoment(int y, int mo, int d, int h, int mi = 0)
{
    return dateOfDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()));
}
QDateTime local(const Date& d) { return dateTimeOfDate(d); }

class DayNumbers : public GlobalsFixture {};
} // namespace

TEST_F(DayNumbers, UnixEpochIsDay24107AtNoon)
{
    // From 1904 to 1970 there are 66 years with 17 leap days: 66 * 365 + 17 = 24107.
    EXPECT_EQ(dateToDayNumber(localMoment(1970, 1, 1, 12)), 24107);
    auto d = dayNumberToDate(24107);
    ASSERT_TRUE(d);
    EXPECT_EQ(local(*d), QDateTime(QDate(1970, 1, 1), QTime(12, 0)));
    EXPECT_EQ(dateToDayNumber(std::nullopt), 0);
}

TEST_F(DayNumbers, CalendarDaysAroundTheEndsOfTheRange)
{
    // The number of a QDate is not limited and may be -1 or 65536. The 16-bit number of a Date
    // turns into 0 for such days, the same value that 1904-01-01 has.
    struct Case {
        QDate day;
        int64_t number;
    } cases[] = {
        {QDate(1904, 1, 1), 0},       {QDate(1904, 1, 2), 1},      {QDate(1969, 12, 31), 24106},
        {QDate(2024, 2, 29), 43889},  {QDate(2083, 6, 5), 65535},  {QDate(2083, 6, 6), 65536},
        {QDate(1903, 12, 31), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayNumberOfQDate(c.day), c.number) << c.day.toString().toStdString();
        // Each time of day must give the same number, including the first half hour, which still
        // belongs to the previous day in UTC.
        for (QTime t : {QTime(0, 0), QTime(0, 30), QTime(12, 0), QTime(23, 59, 59)}) {
            uint16_t expected = dayNumberFits(c.number) ? uint16_t(c.number) : 0;
            EXPECT_EQ(dateToDayNumber(dateOfDateTime(QDateTime(c.day, t))), expected)
                << c.day.toString().toStdString() << " " << t.toString().toStdString();
        }
    }
}

TEST_F(DayNumbers, DaysBeyondSixteenBitsAreRefusedNotWrapped)
{
    // 2083-06-06 would wrap to day 0 and 2100-01-01 to a day in 1904.
    EXPECT_EQ(dateToDayNumber(localMoment(2083, 6, 6, 12)), 0);
    EXPECT_EQ(dateToDayNumber(localMoment(2100, 1, 1, 12)), 0);
    EXPECT_EQ(dateToDayNumber(localMoment(1903, 12, 31, 12)), 0);
    EXPECT_FALSE(dayNumberToDate(65536));
    EXPECT_FALSE(dayNumberToDate(-1));
    EXPECT_TRUE(dayNumberToDate(65535));
    // Numbers that do not fit give 0 as the year; 65535 is the last one that works and is
    // 2083-06-05.
    EXPECT_EQ(yearOfDayNumber(65536), 0);
    EXPECT_EQ(yearOfDayNumber(65535), 2083);
    EXPECT_EQ(monthOfDayNumber(65535), 6);
    EXPECT_EQ(dayOfMonthOfDayNumber(65535), 5);
}

TEST_F(DayNumbers, NoonStaysOnItsDayAcrossTheClockChanges)
{
    // The two change days have 23 and 25 hours. Midnight plus twelve elapsed hours would be 13:00
    // in March and 11:00 in October, so noon has to be set on the wall clock.
    for (QDate day : {QDate(2026, 3, 29), QDate(2026, 10, 25), QDate(2026, 7, 1), QDate(2026, 1, 1)}) {
        int64_t n = dayNumberOfQDate(day);
        auto d = dayNumberToDate(n);
        ASSERT_TRUE(d);
        EXPECT_EQ(local(*d), QDateTime(day, QTime(12, 0)));
        EXPECT_EQ(dateToDayNumber(*d), n);
    }
}

TEST_F(DayNumbers, LocalSecondsUseTheOffsetOfTheirOwnDate)
{
    // "Now" in winter; the moments converted lie in summer and the other way round.
    for (QDateTime now : {QDateTime(QDate(2026, 1, 15), QTime(9, 0)), QDateTime(QDate(2026, 7, 15), QTime(9, 0))}) {
        ManualClock clock;
        clock.setNow(now);
        setClock(&clock);
        struct Case {
            Date moment;
            QDateTime wall;
        } cases[] = {
            {utcMoment(2026, 7, 1, 8), QDateTime(QDate(2026, 7, 1), QTime(10, 0))},    // CEST
            {utcMoment(2026, 1, 1, 8), QDateTime(QDate(2026, 1, 1), QTime(9, 0))},     // CET
            {utcMoment(2026, 3, 29, 0, 59), QDateTime(QDate(2026, 3, 29), QTime(1, 59))},
            {utcMoment(2026, 3, 29, 1), QDateTime(QDate(2026, 3, 29), QTime(3, 0))},
            {utcMoment(2026, 10, 25, 1), QDateTime(QDate(2026, 10, 25), QTime(2, 0))},  // the second 02:00
        };
        for (const Case& c : cases) {
            // Expected seconds are counted as if every day had 86400 of them, so they follow the
            // wall clock and not the time elapsed. 08:00 UTC on July 1 therefore counts as 10:00.
            int64_t wallSeconds = dayNumberOfQDate(c.wall.date()) * 86400 + c.wall.time().msecsSinceStartOfDay() / 1000;
            EXPECT_EQ(dateToMacSeconds(c.moment), wallSeconds) << c.wall.toString().toStdString();
        }
        // Back from local seconds: a summer time stays at its wall-clock hour.
        int64_t summer = dayNumberOfQDate(QDate(2026, 7, 1)) * 86400 + 10 * 3600;
        // 10:00 local is 08:00 UTC in July but 09:00 UTC in January, whichever season "now" lies
        // in.
        EXPECT_EQ(macSecondsToDate(summer), utcMoment(2026, 7, 1, 8));
        int64_t winter = dayNumberOfQDate(QDate(2026, 1, 1)) * 86400 + 10 * 3600;
        EXPECT_EQ(macSecondsToDate(winter), utcMoment(2026, 1, 1, 9));
        EXPECT_EQ(macSecondsNow(), dateToMacSeconds(dateOfDateTime(now)));
        setClock(nullptr);
    }
}

TEST_F(DayNumbers, SkippedSpringHourReadsAsTheClockShowsAfterTheChange)
{
    // 02:30 does not exist on 2026-03-29: the wall clock goes from 01:59:59 to 03:00.
    int64_t s = dayNumberOfQDate(QDate(2026, 3, 29)) * 86400 + 2 * 3600 + 30 * 60;
    // With the winter offset 02:30 is 01:30 UTC, and the clock shows 03:30 at that moment.
    EXPECT_EQ(local(macSecondsToDate(s)), QDateTime(QDate(2026, 3, 29), QTime(3, 30)));
    EXPECT_EQ(macSecondsToDate(0), dateOfDateTime(QDateTime(QDate(1904, 1, 1), QTime(0, 0))));
    EXPECT_EQ(dateToMacSeconds(std::nullopt), 0);
}

TEST_F(DayNumbers, MacSecondsRoundTripOverTheYear)
{
    // Steps of seven days from January 1 miss both change days. That matters in October, when one
    // hour occurs twice and its local seconds could not tell which of the two was meant.
    for (int day = 0; day < 366; day += 7) {
        for (int hour : {0, 1, 4, 12, 23}) {
            QDateTime t(QDate(2026, 1, 1).addDays(day), QTime(hour, 17, 5));
            Date d = dateOfDateTime(t);
            EXPECT_EQ(macSecondsToDate(dateToMacSeconds(d)), d) << t.toString().toStdString();
        }
    }
}

TEST_F(DayNumbers, DayMonthYearLowersDaysPastTheMonthsEnd)
{
    // The month is carried into the year first and the day is fitted afterwards: month 0 of 2026
    // is December 2025, where day 31 can stay. Day 0 is raised to 1. 1900 has no leap day and 2000
    // has one, so day 31 in February gives 28 and 29.
    struct Case {
        int d, m, y;
        QDate expected;
    } cases[] = {
        {31, 2, 2024, QDate(2024, 2, 29)}, {31, 2, 1900, QDate(1900, 2, 28)}, {31, 2, 2000, QDate(2000, 2, 29)},
        {31, 2, 2023, QDate(2023, 2, 28)}, {31, 4, 2026, QDate(2026, 4, 30)}, {15, 7, 2026, QDate(2026, 7, 15)},
        {0, 7, 2026, QDate(2026, 7, 1)},   {31, 0, 2026, QDate(2025, 12, 31)}, {1, 13, 2026, QDate(2027, 1, 1)},
    };
    for (const Case& c : cases) {
        auto d = dateFromDayMonthYear(c.d, c.m, c.y);
        ASSERT_TRUE(d);
        EXPECT_EQ(local(*d), QDateTime(c.expected, QTime(12, 0))) << c.d << "." << c.m << "." << c.y;
    }
    // There is no year 0, so no date is returned.
    EXPECT_FALSE(dateFromDayMonthYear(1, 1, 0));
}

TEST_F(DayNumbers, ComponentsCarryOver)
{
    EXPECT_EQ(local(*dateFromComponents(2026, 3, 29, 12, 0, 0)), QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
    // Here days past the month's end roll over and are not lowered: January 32 is February 1, and
    // 25 hours 61 minutes add one day and 02:01.
    EXPECT_EQ(local(*dateFromComponents(2026, 1, 32, 25, 61, 0)), QDateTime(QDate(2026, 2, 2), QTime(2, 1)));
    // Month 13 is January 2027, and the second -1 steps back from its first midnight into 2026.
    EXPECT_EQ(local(*dateFromComponents(2026, 13, 1, 0, 0, -1)), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(local(*dateFromComponents(2026, 7, 1, 10, 0, 0)), QDateTime(QDate(2026, 7, 1), QTime(10, 0)));
    EXPECT_FALSE(dateFromComponents(0, 1, 1, 0, 0, 0));
}

TEST(Clock, SleepMsWaits)
{
    QElapsedTimer t;
    t.start();
    sleepMs(20);
    // elapsed() counts whole milliseconds, so one is allowed to be missing.
    EXPECT_GE(t.elapsed(), 19);
    sleepMs(-5);  // nothing
}
