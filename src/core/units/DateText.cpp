/*
 * Renders moments as date and time text with a fixed German locale, so the wording of days and
 * months does not follow the system language. The day number and Mac second variants convert to a
 * Date first and then pass through dateText or timeText, which both read it as local time through
 * dateTimeOfDate. Date style 6 is the exception in language: it takes its English month name from
 * the C locale and its ordinal from ordinalDayText.
 */
#include "core/units/DateText.h"

#include "core/text/Format.h"
#include "core/units/DayNumbers.h"

#include <QLocale>
#include <QTimeZone>

namespace {
const QLocale& german()
{
    static const QLocale l(QLocale::German, QLocale::Germany);
    return l;
}

QString zoneName(const QDateTime& t, QTimeZone::NameType type)
{
    QString name = QTimeZone::systemTimeZone().displayName(t, type, german());
    return name.isEmpty() ? t.timeZoneAbbreviation() : name;
}
} // namespace

QString ordinalDayText(int day)
{
    if (day < 1 || day > 31) return QString();
    const char* suffix = "th";
    // Days are compared whole, not by their last digit, so 11, 12 and 13 keep "th".
    if (day == 1 || day == 21 || day == 31) suffix = "st";
    else if (day == 2 || day == 22) suffix = "nd";
    else if (day == 3 || day == 23) suffix = "rd";
    return QString::number(day) + QLatin1String("Jx") + QLatin1String(suffix);
}

QString dateText(const std::optional<Date>& d, int style)
{
    if (!d) return QString();
    QDateTime t = dateTimeOfDate(*d);
    QDate day = t.date();
    // Day number 0 means no date. An invalid QDate also counts as 0 in dayNumberOfQDate and ends
    // here.
    if (dayNumberOfQDate(day) == 0) return QString();
    switch (style) {
    case 1: return german().toString(day, QStringLiteral("dd.MM.yy"));
    case 2: return german().toString(day, QStringLiteral("dd.MM.yyyy"));
    case 3: return german().toString(day, QStringLiteral("d. MMMM yyyy"));
    case 4: return german().toString(day, QStringLiteral("dddd, d. MMMM yyyy"));
    case 5: return fmt(QStringLiteral("%02ld.%02ld."), day.day(), day.month());
    case 6:
        return fmt(QStringLiteral("%@ %@ %ld"), ordinalDayText(day.day()),
                   QLocale::c().monthName(day.month(), QLocale::LongFormat), day.year());
    default: return QString();
    }
}

QString timeText(const std::optional<Date>& d, int style)
{
    if (!d) return QString();
    QDateTime t = dateTimeOfDate(*d);
    QString hm = german().toString(t.time(), QStringLiteral("HH:mm"));
    QString hms = german().toString(t.time(), QStringLiteral("HH:mm:ss"));
    // Style 1 runs case 2 and gives hms; -1 becomes 0 and drops to the default.
    switch (style + 1) {
    case 1: return hm;
    case 2: return hms;
    case 3: return hms + QLatin1Char(' ') + zoneName(t, QTimeZone::ShortName);
    case 4: return hms + QLatin1Char(' ') + zoneName(t, QTimeZone::LongName);
    default: return QString();
    }
}

// A day outside 0 ... 65535 becomes nil in dayNumberToDate and so an empty text.
QString dayNumberText(int64_t day, int style) { return dateText(dayNumberToDate(day), style); }

QString macSecondsDateText(int64_t seconds, int style) { return dateText(macSecondsToDate(seconds), style); }

QString macSecondsTimeText(int64_t seconds, int style) { return timeText(macSecondsToDate(seconds), style); }
