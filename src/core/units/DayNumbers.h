#pragma once
#include "core/values/Date.h"

#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <optional>

// Record dates are day numbers since 1904-01-01 (0 = none); moments are Dates.
// Conversions use the local offset of the date concerned, not today's.
QDate epochDate1904();
int64_t dayNumberOfQDate(const QDate& d);
QDate qdateOfDayNumber(int64_t day);
// The day number of a moment in local time.
int64_t dayNumberOfDate(const Date& d);
// Noon local time of a day, so that offset changes never move it to another day.
Date dateOfDayNumber(int64_t day);
Date dateOfDateTime(const QDateTime& t);
QDateTime dateTimeOfDate(const Date& d);  // local time
// Today as a day number, from the program clock.
uint16_t todayDayNumber();
// Now in local seconds since 1904-01-01 00:00.
int64_t nowLocalSeconds();
int64_t localSecondsOfDateTime(const QDateTime& t);

// Day numbers are stored in 16 bits: 65535 (2083-06-05) is the last day and the open end of a period.
constexpr int64_t maxDayNumber = 65535;
inline bool dayNumberFits(int64_t day) { return day >= 0 && day <= maxDayNumber; }

// A local wall-clock time as a moment, with the offset of that day; a time in
// the hour skipped at the spring change is read as the clock shows it after the change.
QDateTime localWallTime(const QDate& d, const QTime& t);

// Local seconds since 1904-01-01 00:00 ("Mac seconds").
int64_t macSecondsNow();
int64_t dateToMacSeconds(const std::optional<Date>& d);  // 0 for nil
Date macSecondsToDate(int64_t seconds);

// 0 for nil, and for a date outside 1904-01-02 ... 2083-06-05, which has no
// 16-bit day number (refused, never wrapped).
uint16_t dateToDayNumber(const std::optional<Date>& d);
// 12:00 local of the day; nil for a day outside 0 ... 65535.
std::optional<Date> dayNumberToDate(int64_t day);
// Calendar parts of a day; 0 for a day outside 0 ... 65535.
int yearOfDayNumber(int64_t day);
int monthOfDayNumber(int64_t day);
int dayOfMonthOfDayNumber(int64_t day);

// 12:00 of that day. A day past the month's end becomes its last day, a day
// below 1 the first; months outside 1...12 carry into the neighbouring years
// (month 0 is December of the year before). Nil for the year 0.
std::optional<Date> dateFromDayMonthYear(int day, int month, int year);
// A local time by its Gregorian parts; parts out of range carry over
// (day 32 of January is February 1). Nil for the year 0.
std::optional<Date> dateFromComponents(int year, int month, int day, int hour, int minute, int second);
