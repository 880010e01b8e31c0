/*
 * Checks how calendar parts and German names are read from a Date and how calendar parts are
 * added, with values built and compared in local time.
 */
#include "framework/dates/DateParts.h"
#include "core/units/DayNumbers.h"

#include <gtest/gtest.h>

namespace {
Date at(int y, int mo, int d, int h, int mi, int s) { return dateOfDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s))); }
QDateTime local(const Date& d) { return dateTimeOfDate(d); }
} // namespace

TEST(DatePartsTest, PartsAndNamesInGerman)
{
    const Date d = at(2026, 12, 20, 23, 59, 7);  // a Sunday
    EXPECT_EQ(dateYear(d), 2026);
    EXPECT_EQ(dateMonth(d), 12);
    EXPECT_EQ(dateDay(d), 20);
    EXPECT_EQ(dateHour(d), 23);
    EXPECT_EQ(dateMinute(d), 59);
    EXPECT_EQ(dateSecond(d), 7);
    // Weekdays count from 0 for Monday to 6 for Sunday.
    EXPECT_EQ(dateWeekday(d), 6);
    EXPECT_EQ(dateWeekday(at(2026, 12, 21, 0, 0, 0)), 0);  // Monday
    EXPECT_EQ(dateWeekdayLong(d), QStringLiteral("Sonntag"));
    EXPECT_EQ(dateWeekdayShort(at(2026, 12, 21, 0, 0, 0)), QStringLiteral("Mo."));
    EXPECT_EQ(dateMonthText(d), QStringLiteral("Dezember"));
    // This is a Friday. An ISO week belongs to the year of its Thursday, here 31 December 2026.
    EXPECT_EQ(dateWeekOfYear(at(2027, 1, 1, 12, 0, 0)), 53);  // ISO: still the last week of 2026
    EXPECT_EQ(dateWeekOfYear(at(2027, 1, 4, 12, 0, 0)), 1);
}

TEST(DatePartsTest, AddingCalendarParts)
{
    // The arguments run from years down to seconds. 31 January plus a month has no such day, so it
    // becomes the last day of February.
    EXPECT_EQ(local(dateByAdding(at(2024, 1, 31, 10, 0, 0), 0, 1, 0, 0, 0, 0)), QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    EXPECT_EQ(local(dateByAdding(at(2024, 2, 29, 10, 0, 0), 1, 0, 0, 0, 0, 0)), QDateTime(QDate(2025, 2, 28), QTime(10, 0)));
    // One day back is 28 February at 10:00; two and a half hours more make 12:30:00, less five
    // seconds 12:29:55.
    EXPECT_EQ(local(dateByAdding(at(2026, 3, 1, 10, 0, 0), 0, 0, -1, 2, 30, -5)), QDateTime(QDate(2026, 2, 28), QTime(12, 29, 55)));
    // Across the spring change the time of day stays, the days are calendar days.
    EXPECT_EQ(local(dateByAdding(at(2026, 3, 28, 12, 0, 0), 0, 0, 1, 0, 0, 0)), QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
}
