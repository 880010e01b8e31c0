#pragma once
#include "core/values/Date.h"

#include <QString>
#include <optional>

// Reads a date in the given pattern of the Unicode date format ("dd.MM.yyyy",
// "d MMM y HH:mm", "yyyy-MM-dd'T'HH:mm:ss"), with English month and day names,
// in the system time zone. Two-digit years fall into the 100 years from 80
// years before now. The whole text must match (blanks at its end aside).
// Without keepTime the result is moved 12 hours later, so that a date without
// time lands at 12:00. Nil when the text does not match.
std::optional<Date> parseDate(const QString& text, const QString& format, bool keepTime);
