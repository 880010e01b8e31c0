// Dates as text and read from text, in Berlin time with German names.
#include "core/access/PrefAccess.h"
#include "core/units/Clock.h"
#include "core/units/DateParse.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodText.h"
#include "support/Fakes.h"

#include <QTimeZone>

namespace {
// Noon is the default because it lies far from midnight and from the hours in which the clocks
// change.
Date at(int y, int mo, int d, int h = 12, int mi = 0, int s = 0)
{
    return dateOfDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}
class DateTexts : public GlobalsFixture {};
} // namespace

TEST_F(DateTexts, DateStyles)
{
    // One date runs through all styles. Styles 1 to 5 are German, style 6 is English with the
    // marker "Jx" between the number and its ending, and the values 0 and 7 give no text.
    Date d = at(2026, 12, 19, 10, 5, 9);
    struct Case {
        int style;
        const char* text;
    } cases[] = {
        {0, ""},
        {1, "19.12.26"},
        {2, "19.12.2026"},
        {3, "19. Dezember 2026"},
        {4, "Samstag, 19. Dezember 2026"},
        {5, "19.12."},
        {6, "19Jxth December 2026"},
        {7, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(dateText(d, c.style), QString::fromUtf8(c.text)) << c.style;
    // Style 5 pads day and month with zeros, while style 3 writes the day without one.
    EXPECT_EQ(dateText(at(2026, 3, 1), 5), QStringLiteral("01.03."));
    EXPECT_EQ(dateText(at(2026, 3, 1), 3), QStringLiteral("1. März 2026"));
}

TEST_F(DateTexts, NoDateAndTheFirstDayGiveEmptyTexts)
{
    // 1904-01-01 has day number 0, which also stands for "no date", so the whole day from 00:00 to
    // 23:59 shows as empty in every style.
    for (int style = 0; style <= 6; ++style) {
        EXPECT_EQ(dateText(std::nullopt, style), QString());
        EXPECT_EQ(dateText(at(1904, 1, 1, 0, 0), style), QString());
        EXPECT_EQ(dateText(at(1904, 1, 1, 23, 59), style), QString());
        EXPECT_EQ(dayNumberText(0, style), QString());
    }
    EXPECT_EQ(dateText(at(1904, 1, 2), 2), QStringLiteral("02.01.1904"));
    // Only day 0 is left out: the day before it has a text again, because a Date is not bound to
    // the range of day numbers.
    EXPECT_EQ(dateText(at(1903, 12, 31), 2), QStringLiteral("31.12.1903"));
    EXPECT_EQ(timeText(std::nullopt, 0), QString());
    // 65536 is one past the largest day number, 65535, and gives an empty text instead of starting
    // again at 0.
    EXPECT_EQ(dayNumberText(65536, 2), QString());
}

TEST_F(DateTexts, OrdinalsCarryTheirMarker)
{
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3; 21, 22 and 23 follow their last
    // digit again. Numbers outside 1 to 31 give an empty text.
    struct Case {
        int day;
        const char* text;
    } cases[] = {{1, "1Jxst"},   {2, "2Jxnd"},   {3, "3Jxrd"},   {4, "4Jxth"},  {11, "11Jxth"}, {12, "12Jxth"},
                 {13, "13Jxth"}, {21, "21Jxst"}, {22, "22Jxnd"}, {23, "23Jxrd"}, {31, "31Jxst"}, {0, ""}, {32, ""}};
    for (const Case& c : cases) EXPECT_EQ(ordinalDayText(c.day), QString::fromUtf8(c.text)) << c.day;
}

TEST_F(DateTexts, TimeStyles)
{
    Date winter = at(2026, 1, 5, 9, 7, 3);
    Date summer = at(2026, 7, 5, 9, 7, 3);
    EXPECT_EQ(timeText(winter, -1), QString());
    EXPECT_EQ(timeText(winter, 0), QStringLiteral("09:07"));
    EXPECT_EQ(timeText(winter, 1), QStringLiteral("09:07:03"));
    // Zone names depend on the platform, so only the time and the space before the name are
    // compared.
    EXPECT_TRUE(timeText(winter, 2).startsWith(QStringLiteral("09:07:03 ")));
    EXPECT_NE(timeText(winter, 2), timeText(summer, 2));  // the zone name follows the season
    EXPECT_TRUE(timeText(summer, 3).startsWith(QStringLiteral("09:07:03 ")));
    EXPECT_EQ(timeText(summer, 1), QStringLiteral("09:07:03"));
}

TEST_F(DateTexts, FromDayNumbersAndLocalSeconds)
{
    int64_t day = dayNumberOfQDate(QDate(2026, 7, 14));
    EXPECT_EQ(dayNumberText(day, 2), QStringLiteral("14.07.2026"));
    // Local seconds are the day number times 86400 plus the wall-clock time. Adding the summer
    // hour once more would turn 23:30 into 00:30 on the 15th, so both checks below would notice
    // it.
    int64_t s = day * 86400 + 23 * 3600 + 30 * 60;  // summer time, late in the day
    EXPECT_EQ(macSecondsDateText(s, 2), QStringLiteral("14.07.2026"));
    EXPECT_EQ(macSecondsTimeText(s, 0), QStringLiteral("23:30"));
}

TEST_F(DateTexts, PeriodTitles)
{
    // Codes 1 to 12 name a month, 13 to 16 a quarter, 0 the whole year and 17 the range itself.
    // Start and end show up only for code 17, which is why January to March can be titled
    // "4.Quartal 2025". A range from 0 to 49710 or later reads "Alle" whatever the code says, so
    // that test has to come before the code is looked at.
    int64_t jan1 = dayNumberOfQDate(QDate(2026, 1, 1)), mar31 = dayNumberOfQDate(QDate(2026, 3, 31));
    struct Case {
        int64_t start, end, code, year;
        const char* text;
    } cases[] = {
        {0, 65535, 17, 2026, " Alle "},
        {0, 49710, 3, 2026, " Alle "},
        {jan1, mar31, 0, 2026, " Jan - Dez 2026 "},
        {jan1, mar31, 3, 2026, " März 2026 "},
        {jan1, mar31, 13, 2026, " 1.Quartal 2026 "},
        {jan1, mar31, 16, 2025, " 4.Quartal 2025 "},
        {jan1, mar31, 17, 2026, " 01.01.26 - 31.03.26 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(periodText(c.start, c.end, c.code, c.year), QString::fromUtf8(c.text)) << c.text;
    // Day 0 stands for no date and shows as empty.
    EXPECT_EQ(periodText(0, 49709, 17, 2026), QStringLiteral("  - 05.02.40 "));
}

TEST_F(DateTexts, PeriodTitleFromTheSettings)
{
    // With the year 0 the settings take the place of the arguments. None are stored yet, so all
    // four values count as 0 and the year is printed as 0.
    EXPECT_EQ(periodText(0, 0, 0, 0), QStringLiteral(" Jan - Dez 0 "));
    prefSetLong(KEY("TimeStart"), 0);
    prefSetLong(KEY("TimeEnd"), 65535);
    // 5, 6 and 1 are ignored because the year is 0; the stored range 0 to 65535 gives "Alle".
    EXPECT_EQ(periodText(5, 6, 1, 0), QStringLiteral(" Alle "));
    // An end of 100 is too early for "Alle", so the title now comes from the stored code 12 and
    // year 2027.
    prefSetLong(KEY("TimeEnd"), 100);
    prefSetLong(KEY("Zeitraum"), 12);
    prefSetLong(KEY("AktJahr"), 2027);
    EXPECT_EQ(periodText(5, 6, 1, 0), QStringLiteral(" Dezember 2027 "));
    // Names exist for the codes 0 to 17 at most; 18 and -1 lie outside and give an empty text.
    EXPECT_EQ(periodName(18), QString());
    EXPECT_EQ(periodName(-1), QString());
}

TEST_F(DateTexts, ParseDates)
{
    ManualClock clock;
    // The time is fixed because two-digit years are read relative to now: in 2026 the window runs
    // from 1946 to 2045, so "46" and "45" fall a century apart.
    clock.setNow(QDateTime(QDate(2026, 12, 19), QTime(10, 0)));
    setClock(&clock);
    // Without keepTime twelve hours are added to the time that was read: a bare date lands on noon
    // and 08:15 becomes 20:15. The hours are added on the wall clock, so 29.03.2026 still gives
    // 12:00, where twelve elapsed hours after midnight would give 13:00. Parts the format does not
    // name come from 1970-01-01. English month names are read in any case, and a day such as
    // 31.02. is refused, not moved to the month's end.
    struct Case {
        const char* text;
        const char* format;
        bool keepTime;
        QDateTime expected;  // invalid: nil
    } cases[] = {
        {"19.12.2026", "dd.MM.yyyy", false, QDateTime(QDate(2026, 12, 19), QTime(12, 0))},
        {"5.3.2026", "d.M.yyyy", false, QDateTime(QDate(2026, 3, 5), QTime(12, 0))},
        {"5.3.2026", "dd.MM.yyyy", true, QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"29.03.2026", "dd.MM.yyyy", false, QDateTime(QDate(2026, 3, 29), QTime(12, 0))},  // clocks change that night
        {"2026-07-01 08:15:30", "yyyy-MM-dd HH:mm:ss", true, QDateTime(QDate(2026, 7, 1), QTime(8, 15, 30))},
        {"2026-07-01 08:15", "yyyy-MM-dd HH:mm", false, QDateTime(QDate(2026, 7, 1), QTime(20, 15))},
        {"20260701", "yyyyMMdd", true, QDateTime(QDate(2026, 7, 1), QTime(0, 0))},
        {"5 Mar 2026", "d MMM yyyy", true, QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"5 march 2026", "d MMMM y", true, QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"Thu, 05 Mar 2026 14:00:00 +0100", "EEE, dd MMM yyyy HH:mm:ss Z", true,
         QDateTime(QDate(2026, 3, 5), QTime(13, 0), QTimeZone::utc())},
        {"2026-03-05T14:00:00Z", "yyyy-MM-dd'T'HH:mm:ssX", true,
         QDateTime(QDate(2026, 3, 5), QTime(14, 0), QTimeZone::utc())},
        {"03/05/26 02:30 PM", "MM/dd/yy hh:mm a", true, QDateTime(QDate(2026, 3, 5), QTime(14, 30))},
        {"12:05 AM 1.1.2026", "hh:mm a d.M.yyyy", true, QDateTime(QDate(2026, 1, 1), QTime(0, 5))},
        {"1.1.46", "d.M.yy", true, QDateTime(QDate(1946, 1, 1), QTime(0, 0))},   // two-digit years: 80 back
        {"1.1.45", "d.M.yy", true, QDateTime(QDate(2045, 1, 1), QTime(0, 0))},   // ... and 20 ahead
        {"29.02.00", "dd.MM.yy", true, QDateTime(QDate(2000, 2, 29), QTime(0, 0))},
        {"29.03.2026 02:30", "dd.MM.yyyy HH:mm", true, QDateTime(QDate(2026, 3, 29), QTime(3, 30))},
        {"'t 5", "'''t' d", true, QDateTime(QDate(1970, 1, 5), QTime(0, 0))},
        {"31.02.2026", "dd.MM.yyyy", false, QDateTime()},
        {"19.12.2026x", "dd.MM.yyyy", false, QDateTime()},
        {"19.12.", "dd.MM.yyyy", false, QDateTime()},
        {"", "dd.MM.yyyy", false, QDateTime()},
        {"25:00", "HH:mm", true, QDateTime()},
        {"19.12.2026", "dd.MM.yyyy G", false, QDateTime()},
    };
    for (const Case& c : cases) {
        auto d = parseDate(QString::fromUtf8(c.text), QString::fromUtf8(c.format), c.keepTime);
        // An invalid expected value means parseDate must return nothing, and there is then no
        // result to look into.
        if (!c.expected.isValid()) {
            EXPECT_FALSE(d) << c.text;
            continue;
        }
        ASSERT_TRUE(d) << c.text;
        // Two cases are written in UTC, so the expected moment is turned into local time first:
        // 14:00 +0100 is 13:00 UTC.
        EXPECT_EQ(dateTimeOfDate(*d), c.expected.toLocalTime()) << c.text;
    }
    setClock(nullptr);
}

// Dates as the user types them: the short German forms, the digits alone, and
// nothing that is no day of the calendar.
TEST(TypedDates, TheShortFormsAreReadAndWhatIsNoDayIsNot)
{
    // The reference day is passed in, so no clock is needed. It supplies the year where none was
    // typed, as in "1.1." for 2026, and the window for two-digit years.
    const QDate today(2026, 12, 19);
    using S = TypedDate::Status;
    // Digits alone are split by their count: eight as day, month and full year, six with a short
    // year, four without a year; two are not enough. A year of three digits is refused. Where a
    // time is allowed, an hour alone such as "9" is enough and a missing time means 00:00, but
    // minutes need two digits and 24:00 is no time.
    const struct {
        const char* text;
        bool withTime;
        S status;
        QDate date;
        QTime time;
    } cases[] = {
        {"15.03.1980", false, S::Read, {1980, 3, 15}, {0, 0}},
        {"15.3.80", false, S::Read, {1980, 3, 15}, {0, 0}},
        {" 15.3.1980 ", false, S::Read, {1980, 3, 15}, {0, 0}},
        {"1.1.", false, S::Read, {2026, 1, 1}, {0, 0}},
        {"1.1", false, S::Read, {2026, 1, 1}, {0, 0}},
        {"15031980", false, S::Read, {1980, 3, 15}, {0, 0}},
        {"150380", false, S::Read, {1980, 3, 15}, {0, 0}},
        {"1503", false, S::Read, {2026, 3, 15}, {0, 0}},
        {"29.2.24", false, S::Read, {2024, 2, 29}, {0, 0}},
        {"1.1.46", false, S::Read, {1946, 1, 1}, {0, 0}},  // two-digit years: 80 years back, 19 ahead
        {"1.1.45", false, S::Read, {2045, 1, 1}, {0, 0}},
        {"", false, S::Empty, {}, {}},
        {"   ", false, S::Empty, {}, {}},
        {"31.02.2024", false, S::Unreadable, {}, {}},
        {"29.2.2023", false, S::Unreadable, {}, {}},
        {"15.13.1980", false, S::Unreadable, {}, {}},
        {"0.1.2020", false, S::Unreadable, {}, {}},
        {"15.3.198", false, S::Unreadable, {}, {}},
        {"15.03.1980x", false, S::Unreadable, {}, {}},
        {"1.2.3.4", false, S::Unreadable, {}, {}},
        {"15", false, S::Unreadable, {}, {}},
        {"abc", false, S::Unreadable, {}, {}},
        {"15.03.1980 14:30", false, S::Unreadable, {}, {}},  // a date field takes no time
        {"15.03.2027 14:30", true, S::Read, {2027, 3, 15}, {14, 30}},
        {"15.3.27 9", true, S::Read, {2027, 3, 15}, {9, 0}},
        {"15.3.27", true, S::Read, {2027, 3, 15}, {0, 0}},
        {"15.3.27 24:00", true, S::Unreadable, {}, {}},
        {"15.3.27 9:5", true, S::Unreadable, {}, {}},
    };
    for (const auto& c : cases) {
        const TypedDate r = readTypedDate(QString::fromUtf8(c.text), today, c.withTime);
        EXPECT_EQ(r.status, c.status) << c.text;
        // Date and time are compared only when something was read; otherwise the status is the
        // whole result.
        if (c.status != S::Read) continue;
        EXPECT_EQ(r.date, c.date) << c.text;
        EXPECT_EQ(r.time, c.time) << c.text;
    }
}
