#pragma once
#include <cstdint>

// The first day the company's data reach back to, for the years a period
// can be chosen in: the earliest booking and the earliest invoice date of
// the documents; 0 when there is neither.
int64_t earliestDataDay();
