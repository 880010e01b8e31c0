#pragma once
#include "core/values/Date.h"

#include <QDate>
#include <QDateTime>
#include <cstdint>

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
