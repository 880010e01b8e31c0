#pragma once
#include "core/values/Date.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// Reads a date in the given pattern of the Unicode date format ("dd.MM.yyyy",
// "d MMM y HH:mm", "yyyy-MM-dd'T'HH:mm:ss"), with English month and day names,
// in the system time zone. Two-digit years fall into the 100 years from 80
// years before now. The whole text must match (blanks at its end aside).
// Without keepTime the result is moved 12 hours later, so that a date without
// time lands at 12:00. Nil when the text does not match.
std::optional<Date> parseDate(const QString& text, const QString& format, bool keepTime);

// A date as the user types it into a date field, German order: "15.03.1980",
// "15.3.80", "1.1." and "1.1" (this year), or the digits alone "15031980",
// "150380", "1503". Two-digit years as above. With a time, the date may be
// followed by "14:30" or "9" (a date alone is 00:00). Blanks around it do not
// count; a day the month does not have is no date.
struct TypedDate {
    enum class Status { Empty, Read, Unreadable };
    Status status = Status::Empty;
    QDate date;
    QTime time;
};
TypedDate readTypedDate(const QString& text, const QDate& today, bool withTime);
