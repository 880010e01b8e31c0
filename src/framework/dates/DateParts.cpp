/*
 * Reads calendar parts from a Date and shifts a Date by calendar steps. Everything goes through
 * local(), so all parts refer to the same local time.
 */
#include "framework/dates/DateParts.h"

#include "core/units/DayNumbers.h"

#include <QLocale>

namespace {
QLocale german() { return QLocale(QLocale::German, QLocale::Germany); }
QDateTime local(const Date& d) { return dateTimeOfDate(d); }
} // namespace

int dateYear(const Date& d) { return local(d).date().year(); }
int dateMonth(const Date& d) { return local(d).date().month(); }
int dateDay(const Date& d) { return local(d).date().day(); }
int dateHour(const Date& d) { return local(d).time().hour(); }
int dateMinute(const Date& d) { return local(d).time().minute(); }
int dateSecond(const Date& d) { return local(d).time().second(); }
// Qt counts Monday as 1 and Sunday as 7; the day names below take Qt's number unshifted.
int dateWeekday(const Date& d) { return local(d).date().dayOfWeek() - 1; }
QString dateWeekdayShort(const Date& d) { return german().dayName(local(d).date().dayOfWeek(), QLocale::ShortFormat); }
QString dateWeekdayLong(const Date& d) { return german().dayName(local(d).date().dayOfWeek(), QLocale::LongFormat); }
// The week can belong to the neighbouring year: 1 January 2021 gives 53, while dateYear gives
// 2021.
int dateWeekOfYear(const Date& d) { return local(d).date().weekNumber(); }
QString dateMonthText(const Date& d) { return german().monthName(local(d).date().month(), QLocale::LongFormat); }

Date dateByAdding(const Date& d, int years, int months, int days, int hours, int minutes, int seconds)
{
    const QDateTime start = local(d);
    // Months go before days, which matters at a month's end: 30 January 2023 plus one month and
    // one day gives 28 February, then 1 March.
    const QDate day = start.date().addYears(years).addMonths(months).addDays(days);
    const QDateTime moved = localWallTime(day, start.time());
    // Widening to 64 bits keeps large hour counts from overflowing an int.
    return dateOfDateTime(moved.addSecs(qint64(hours) * 3600 + qint64(minutes) * 60 + seconds));
}
