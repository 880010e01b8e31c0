#include "core/units/DayNumbers.h"

#include "core/units/Clock.h"

#include <QTimeZone>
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
    return d.isValid() ? epochDate1904().daysTo(d) : 0;
}

QDate qdateOfDayNumber(int64_t day) { return epochDate1904().addDays(day); }

Date dateOfDateTime(const QDateTime& t)
{
    return Date{double(reference2001().msecsTo(t)) / 1000.0};
}

QDateTime dateTimeOfDate(const Date& d)
{
    double ms = std::round(d.secondsSince2001 * 1000.0);
    return reference2001().addMSecs(int64_t(ms)).toLocalTime();
}

int64_t dayNumberOfDate(const Date& d) { return dayNumberOfQDate(dateTimeOfDate(d).date()); }

Date dateOfDayNumber(int64_t day)
{
    return dateOfDateTime(QDateTime(qdateOfDayNumber(day), QTime(12, 0)));
}

uint16_t todayDayNumber()
{
    int64_t d = dayNumberOfQDate(programClock().now().toLocalTime().date());
    return d < 0 || d > 65535 ? 0 : uint16_t(d);
}

int64_t localSecondsOfDateTime(const QDateTime& t)
{
    QDateTime local = t.toLocalTime();
    return dayNumberOfQDate(local.date()) * 86400 + local.time().msecsSinceStartOfDay() / 1000;
}

int64_t nowLocalSeconds() { return localSecondsOfDateTime(programClock().now()); }
