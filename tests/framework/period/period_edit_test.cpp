/*
 * Chooses periods through a PeriodEdit and checks the three things it keeps in step: the first and
 * last day as day numbers, and the period code with its matrix cell. An editor is built from
 * start, end, code, year, today and the earliest day with data; a choice then changes code and
 * dates together. Today is passed in, so the offered years do not depend on when the tests run.
 * The last test maps field separators to the rows of a question and back.
 */
#include "framework/period/PeriodEdit.h"
#include "framework/dialog/FieldSeparator.h"
#include "core/units/DayNumbers.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
int64_t day(int y, int m, int d) { return dayNumberOfQDate(QDate(y, m, d)); }
const int64_t today2025 = day(2025, 8, 14);
}

TEST(PeriodEdit, CodesGiveTheirDays)
{
    struct Case {
        const char* what;
        void (*choose)(PeriodEdit&);
        int year;
        // Months are codes 1 to 12, quarters 13 to 16, the year 0. chooseMonth counts rows from 0,
        // so row 1 is code 2; chooseQuarter(3) gives 12 + 3 = 15.
        int code;
        QDate first, last;
    };
    const Case cases[] = {
        {"quarter 3", [](PeriodEdit& e) { e.chooseQuarter(3); }, 2025, 15, QDate(2025, 7, 1), QDate(2025, 9, 30)},
        {"quarter 1", [](PeriodEdit& e) { e.chooseQuarter(1); }, 2025, 13, QDate(2025, 1, 1), QDate(2025, 3, 31)},
        {"quarter 4", [](PeriodEdit& e) { e.chooseQuarter(4); }, 2025, 16, QDate(2025, 10, 1), QDate(2025, 12, 31)},
        {"year", [](PeriodEdit& e) { e.chooseQuarter(0); }, 2025, 0, QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {"February of a leap year", [](PeriodEdit& e) { e.chooseMonth(1); }, 2024, 2, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"February", [](PeriodEdit& e) { e.chooseMonth(1); }, 2025, 2, QDate(2025, 2, 1), QDate(2025, 2, 28)},
        {"April", [](PeriodEdit& e) { e.chooseMonth(3); }, 2025, 4, QDate(2025, 4, 1), QDate(2025, 4, 30)},
        {"December", [](PeriodEdit& e) { e.chooseMonth(11); }, 2025, 12, QDate(2025, 12, 1), QDate(2025, 12, 31)},
    };
    for (const Case& c : cases) {
        // Starts as a range of its own (17) with both dates 0, so the expected code and dates can
        // only come from the choice.
        PeriodEdit e(0, 0, 17, c.year, today2025, 0);
        c.choose(e);
        EXPECT_EQ(e.code(), c.code) << c.what;
        EXPECT_EQ(qdateOfDayNumber(e.start()), c.first) << c.what;
        EXPECT_EQ(qdateOfDayNumber(e.end()), c.last) << c.what;
    }
}

TEST(PeriodEdit, AnotherYearKeepsTheMonthAndMovesBothDates)
{
    PeriodEdit e(0, 0, 0, 2025, today2025, day(2020, 3, 1));
    e.chooseMonth(1);
    // The end is worked out anew for the year: February ended on the 28th in 2025 and ends on the
    // 29th in 2024.
    e.chooseYear(2024);
    EXPECT_EQ(e.code(), 2);
    EXPECT_EQ(qdateOfDayNumber(e.start()), QDate(2024, 2, 1));
    EXPECT_EQ(qdateOfDayNumber(e.end()), QDate(2024, 2, 29));
    e.chooseQuarter(PeriodEdit::quarterAllRow);  // the "everything" cell changes nothing here
    EXPECT_EQ(e.code(), 2);
}

TEST(PeriodEdit, ADateChangedByHandIsARangeOfItsOwn)
{
    PeriodEdit e(0, 0, 3, 2025, today2025, 0);
    e.changeDates(day(2025, 3, 5), day(2025, 4, 2));
    EXPECT_EQ(e.code(), 17);
    // The first number is the month row, the second the quarter row; -1 means no cell in that
    // matrix.
    EXPECT_EQ(e.matrix(), (PeriodEdit::Matrix{-1, PeriodEdit::quarterAllRow}));
    EXPECT_EQ(e.start(), day(2025, 3, 5));
}

TEST(PeriodEdit, TheMatricesShowTheCode)
{
    struct Case {
        int code;
        PeriodEdit::Matrix m;
    };
    // A month code selects row code - 1, a quarter code row code - 12: 12 gives month row 11, 16
    // gives quarter row 4.
    const Case cases[] = {{0, {-1, 0}}, {1, {0, -1}}, {12, {11, -1}}, {13, {-1, 1}}, {16, {-1, 4}}, {17, {-1, 5}}};
    for (const Case& c : cases) EXPECT_EQ(PeriodEdit(0, 0, c.code, 2025, today2025, 0).matrix(), c.m) << c.code;
}

TEST(PeriodEdit, AllAndToday)
{
    PeriodEdit e(day(2025, 1, 1), day(2025, 1, 31), 1, 2025, today2025, 0);
    e.all();
    EXPECT_EQ(e.start(), 0);
    EXPECT_EQ(e.end(), PeriodEdit::allEndDay);
    EXPECT_EQ(qdateOfDayNumber(PeriodEdit::allEndDay), QDate(2040, 2, 6));
    EXPECT_EQ(e.code(), 17);
    const int64_t leapDay = day(2024, 2, 29);
    e.today(leapDay, true);  // Alt: the last twelve months
    // Both ends belong to the period, so twelve months ending on 29 February 2024 begin on 1 March
    // 2023.
    EXPECT_EQ(qdateOfDayNumber(e.start()), QDate(2023, 3, 1));
    EXPECT_EQ(e.end(), leapDay);
    PeriodEdit f(day(2025, 6, 1), day(2025, 6, 30), 6, 2025, today2025, 0);
    f.today(today2025, false);
    // Without Alt only the end moves. 1 June to 14 August is no month any more, hence code 17.
    EXPECT_EQ(f.start(), day(2025, 6, 1));
    EXPECT_EQ(f.end(), today2025);
    EXPECT_EQ(f.code(), 17);
}

TEST(PeriodEdit, YearsRunFromTheEarliestDataToNextYear)
{
    struct Case {
        const char* what;
        int64_t year;
        int64_t earliestDay;
        // The list runs from the smallest of this year, the first data year and the caller's year
        // to the larger of next year and the caller's: 2012 with data from 2019 gives 2012 to
        // 2026.
        int first, last, chosen;
    };
    const Case cases[] = {
        {"no data: this year and next", 2025, 0, 2025, 2026, 2025},
        {"bookings since 2019", 2025, day(2019, 11, 3), 2019, 2026, 2025},
        {"the caller's year before all data", 2012, day(2019, 1, 1), 2012, 2026, 2012},
        {"the caller's year beyond next year", 2030, 0, 2025, 2030, 2030},
        {"a year below 1904 is this year", 1903, 0, 2025, 2026, 2025},
        {"year 0", 0, 0, 2025, 2026, 2025},
        {"data from before 1904 cannot be", 2025, 0, 2025, 2026, 2025},
    };
    for (const Case& c : cases) {
        const PeriodEdit e(0, 0, 0, c.year, today2025, c.earliestDay);
        ASSERT_FALSE(e.years().empty()) << c.what;
        EXPECT_EQ(e.years().front(), c.first) << c.what;
        EXPECT_EQ(e.years().back(), c.last) << c.what;
        EXPECT_EQ(int(e.years().size()), c.last - c.first + 1) << c.what;
        EXPECT_EQ(e.year(), c.chosen) << c.what;
    }
    // The last day numbers reach: December 2083 ends at day 65535.
    PeriodEdit late(0, 0, 0, 2083, day(2083, 1, 1), 0);
    // Next year, 2084, is not offered here, since its days lie beyond the last day number.
    EXPECT_EQ(late.years().back(), 2083);
    late.chooseMonth(11);
    EXPECT_EQ(late.end(), maxDayNumber);
}

TEST(FieldSeparator, RowsOfTheQuestion)
{
    EXPECT_EQ(separatorRow(QStringLiteral("\t")), 1);
    EXPECT_EQ(separatorRow(QStringLiteral(";")), 2);
    // Row 0 is also the answer for separators without a row, so going there and back turns "|"
    // into a comma.
    for (const char* other : {",", "|", "", " "}) EXPECT_EQ(separatorRow(QString::fromLatin1(other)), 0) << other;
    EXPECT_EQ(separatorOfRow(0), QStringLiteral(","));
    EXPECT_EQ(separatorOfRow(1), QStringLiteral("\t"));
    EXPECT_EQ(separatorOfRow(2), QStringLiteral(";"));
}
