#pragma once
#include <cstdint>

// Money arithmetic on cents and on rates in hundredths of a percent, exact.

// a * b / 10000 to the nearest integer, exact halves toward zero (15000 * 1 -> 1).
int64_t mulDiv10000(int64_t a, int64_t b);
// a * factor / 100 to the nearest integer, exact halves toward zero; the
// factor counts as the decimal it is written as (0.1 is one tenth).
int64_t mulPercent(int64_t a, double factor);
// With the setting "RappenRunden" on: the nearest multiple of 5 cents, negative
// amounts as the mirror image (12 -> 10, 13 -> 15, -13 -> -15); else unchanged.
int64_t roundRappen(int64_t cents);
// The nearest multiple of 5 cents, as roundRappen rounds.
int64_t roundToFiveCents(int64_t cents);
