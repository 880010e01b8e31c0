/*
 * Converts between moments (seconds since 2001 in UTC), day numbers since 1904 and local seconds
 * since 1904. Moments become calendar values through dateTimeOfDate, in local time; wall-clock
 * values become moments through wallDate and localWallTime, which find the offset valid on that
 * day. Day numbers are 64 bits wide while being computed and are checked against the 16-bit range
 * before they are narrowed.
 */
#include "core/units/DayNumbers.h"

#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {
const QDateTime& reference2001()
{
    static const QDateTime r(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return r;
}
} // namespace

QDate epochDate1904() { return QDate(1904, 1, 1); }

int64_t dayNumberOfQDate(const QDate& d)
{
    // Days before 1904 come out negative. An invalid date shares 0 with 1904-01-01, so callers
    // cannot tell the two apart.
    return d.isValid() ? epochDate1904().daysTo(d) : 0;
}

QDate qdateOfDayNumber(int64_t day) { return epochDate1904().addDays(day); }

Date dateOfDateTime(const QDateTime& t)
{
    // msecsTo compares the moments themselves, so t may be in any zone.
    return Date{double(reference2001().msecsTo(t)) / 1000.0};
}

QDateTime dateTimeOfDate(const Date& d)
{
    // Rounded first because the product may lie just below a whole millisecond, which the cast
    // below would cut to the one before.
    double ms = std::round(d.secondsSince2001 * 1000.0);
    return reference2001().addMSecs(int64_t(ms)).toLocalTime();
}

int64_t dayNumberOfDate(const Date& d) { return dayNumberOfQDate(dateTimeOfDate(d).date()); }

Date dateOfDayNumber(int64_t day)
{
    // Noon of the day in the machine's zone. Through the zone Qt keeps, not
    // the C library's local time, which looks at the zone file on every call
    // and made a report of many dated rows wait on the file system.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return dateOfDateTime(QDateTime(qdateOfDayNumber(day), QTime(12, 0), zone));
}

uint16_t todayDayNumber()
{
    int64_t d = dayNumberOfQDate(programClock().now().toLocalTime().date());
    // A clock set outside the 16-bit range gives 0 (no date), not a wrapped day.
    return d < 0 || d > 65535 ? 0 : uint16_t(d);
}

int64_t localSecondsOfDateTime(const QDateTime& t)
{
    QDateTime local = t.toLocalTime();
    // Each day counts 86400 seconds, even one with a clock change: this is a clock reading, not
    // elapsed time. 1904-01-02 01:00 gives 86400 + 3600 = 90000; milliseconds are dropped.
    return dayNumberOfQDate(local.date()) * 86400 + local.time().msecsSinceStartOfDay() / 1000;
}

int64_t nowLocalSeconds() { return localSecondsOfDateTime(programClock().now()); }

namespace {
// C++ division cuts toward zero; this one rounds down, so that negative values land in the period
// before. floorDiv(-1, 86400) is -1 and floorMod gives 86399: 23:59:59 of the previous day.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Wall time as a moment, or nil when the year 0 makes the date impossible.
std::optional<Date> wallDate(const QDate& d, int64_t secondsOfDay)
{
    if (!d.isValid()) return std::nullopt;
    // Whole days move the date and the rest stays in 0 ... 86399, the range QTime accepts; in
    // milliseconds it still fits an int.
    QDate day = d.addDays(floorDiv(secondsOfDay, 86400));
    QTime t = QTime::fromMSecsSinceStartOfDay(int(floorMod(secondsOfDay, 86400) * 1000));
    QDateTime dt = localWallTime(day, t);
    if (!dt.isValid()) return std::nullopt;
    return dateOfDateTime(dt);
}
} // namespace

QDateTime localWallTime(const QDate& d, const QTime& t)
{
    QDateTime dt(d, t);
    if (dt.isValid() || !d.isValid()) return dt;
    // In the skipped hour: read the wall time with the offset in force before the change.
    QDateTime asUtc(d, t, QTimeZone::utc());
    // The offset is taken one day earlier, ahead of the change. For 02:30 skipped between +1 and
    // +2 hours, the offset +1 gives 01:30 UTC, which the clock shows as 03:30.
    QDateTime before = asUtc.addSecs(-86400).toLocalTime();
    return QDateTime::fromMSecsSinceEpoch(asUtc.toMSecsSinceEpoch() - int64_t(before.offsetFromUtc()) * 1000,
                                          QTimeZone::utc())
        .toLocalTime();
}

int64_t macSecondsNow() { return nowLocalSeconds(); }

int64_t dateToMacSeconds(const std::optional<Date>& d)
{
    if (!d) return 0;
    return localSecondsOfDateTime(dateTimeOfDate(*d));
}

Date macSecondsToDate(int64_t seconds)
{
    // There is no nil here: a wall time that gives no valid moment yields a default Date.
    return wallDate(epochDate1904(), seconds).value_or(Date{});
}

uint16_t dateToDayNumber(const std::optional<Date>& d)
{
    if (!d) return 0;
    int64_t day = dayNumberOfDate(*d);
    // Tested before the cast, which would turn 65537 into day 1. The refusal is logged because the
    // caller gets the same 0 as for nil.
    if (!dayNumberFits(day)) {
        logError(fmt(QStringLiteral("Date outside the day numbers refused: %@"),
                     dateTimeOfDate(*d).toString(Qt::ISODate)));
        return 0;
    }
    return uint16_t(day);
}

std::optional<Date> dayNumberToDate(int64_t day)
{
    if (!dayNumberFits(day)) return std::nullopt;
    return dateOfDayNumber(day);
}

// Day 0 is inside the range, so the three parts are 1904, 1 and 1 for it, not 0.
int yearOfDayNumber(int64_t day) { return dayNumberFits(day) ? qdateOfDayNumber(day).year() : 0; }
int monthOfDayNumber(int64_t day) { return dayNumberFits(day) ? qdateOfDayNumber(day).month() : 0; }
int dayOfMonthOfDayNumber(int64_t day) { return dayNumberFits(day) ? qdateOfDayNumber(day).day() : 0; }

std::optional<Date> dateFromDayMonthYear(int day, int month, int year)
{
    int64_t m0 = int64_t(month) - 1;
    // Months are counted from 0 for the carry. Month 14 of 2020 gives m0 = 13, so one year is
    // added and m is 2: February 2021.
    int64_t y = int64_t(year) + floorDiv(m0, 12);
    int m = int(floorMod(m0, 12)) + 1;
    // Checked after the carry, so month 0 of the year 1 is nil too. The bounds keep the casts to
    // int exact.
    if (y == 0 || y < INT32_MIN || y > INT32_MAX) return std::nullopt;
    QDate first(int(y), m, 1);
    if (!first.isValid()) return std::nullopt;
    int d = std::clamp(day, 1, first.daysInMonth());
    return wallDate(QDate(int(y), m, d), 12 * 3600);
}

std::optional<Date> dateFromComponents(int year, int month, int day, int hour, int minute, int second)
{
    if (year == 0) return std::nullopt;
    // Months are added to the first of January, so no short month can clip the day; the days are
    // added last. February 31, 2023 is February 1 plus 30 days, March 3, where
    // dateFromDayMonthYear would give February 28.
    QDate base = QDate(year, 1, 1).addMonths(month - 1).addDays(int64_t(day) - 1);
    // Widened before multiplying so that large hours do not overflow; wallDate carries hour 25 to
    // 01:00 of the next day.
    return wallDate(base, int64_t(hour) * 3600 + int64_t(minute) * 60 + second);
}
