#pragma once
#include "core/values/Date.h"

#include <QString>

// The calendar parts of a moment in local time, by the Gregorian calendar,
// with German names whatever the system is set to.
int dateYear(const Date& d);
int dateMonth(const Date& d);   // 1-12
int dateDay(const Date& d);
int dateHour(const Date& d);    // 0-23
int dateMinute(const Date& d);
int dateSecond(const Date& d);
// 0 Monday, 1 Tuesday, ..., 6 Sunday.
int dateWeekday(const Date& d);
QString dateWeekdayShort(const Date& d);  // "Mo."
QString dateWeekdayLong(const Date& d);   // "Montag"
// The week of the year as German calendars count it (ISO 8601).
int dateWeekOfYear(const Date& d);
QString dateMonthText(const Date& d);     // "Dezember"

// The moment plus calendar parts (each may be negative): years, months and
// days move the date with the same time of day (a day past the month's end
// becomes its last day), then hours, minutes and seconds are added as time.
Date dateByAdding(const Date& d, int years, int months, int days, int hours, int minutes, int seconds);
