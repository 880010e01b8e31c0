#pragma once
#include "bookkeeping/records/BuchRecord.h"

#include <cstdint>

class BookingStore;

// The calendar of the recurring bookings, on day numbers without a detour
// through QDate: the due check runs over every rule at each start and day change.

// A month counted from the year 0 (year * 12 + month - 1), so that months subtract.
inline int monthIndex(int year, int month) { return year * 12 + month - 1; }

struct CivilDay {
    int year = 0, month = 0, day = 0;
};
CivilDay civilOfDayNumber(int64_t day);
// The day number of a date (a day past the month's end is the month's last);
// 0 when it lies outside the 16-bit day numbers.
uint16_t dayNumberOfCivil(int year, int month, int day);
int daysInMonth(int year, int month);

// Whether the rule is due in the month (the month-offset tables of its interval).
bool regelDueInMonth(const BuchRecord& rule, int month, int year);
// The day a rule posts in that month: the day of its date, cut to the
// month's length; 0 when it lies beyond the day numbers.
uint16_t regelPostingDay(const BuchRecord& rule, int month, int year);

// Whether the rule waits for a posting on `today`: it was posted before
// (lastPosted, "RegelLastBuchDate") and a due posting day after that lies
// in a month up to this one, this month's also when it is still to come,
// and not after the month of its final day. A due date of a month in which
// the program was not started still counts.
bool regelWaits(const BuchRecord& rule, uint16_t lastPosted, uint16_t today);
// The rules not deleted that wait for a posting.
int64_t countWaitingRegeln(const BookingStore& rules, uint16_t today);
