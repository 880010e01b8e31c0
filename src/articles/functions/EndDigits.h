#pragma once
#include <cstdint>

// The end-digit rounding of the bulk price tool: the price (cents) gets the
// ending `ending` in its last `digits` digits, by rounding the digits before
// them up (mode 0), to the nearest (mode 1; a distance of exactly half moves
// to the neighbouring block on the side of the ending) or down (any other
// mode). A result below 1 leaves the price as it was.
int64_t roundToEndDigits(int mode, int64_t price, int64_t ending, int digits);
