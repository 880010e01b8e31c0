#pragma once
#include "bookkeeping/records/BuchRecord.h"

// Whether a recurring booking falls due in the month (1-12) of the year: its
// interval repeats from the month of its date (monthly, every two, three or
// six months, yearly); "once" (code 5) only in the month and year of its
// date. An unknown interval code is never due.
bool regelIsDue(const BuchRecord& rule, int month, int year);
