/*
 * Works out amounts in 128-bit integers through the exact rounding functions; five-cent rounding
 * needs only the remainder.
 */
#include "core/units/Money.h"

#include "core/access/PrefAccess.h"
#include "core/units/ExactRounding.h"

int64_t mulDiv10000(int64_t a, int64_t b)
{
    return divideRounded(__int128(a) * b, 10000, Rounding::HalfTowardZero);
}

int64_t mulPercent(int64_t a, double factor)
{
    // A factor that is not finite gives 0.
    return multiplyByFactor(a, factor, 100, Rounding::HalfTowardZero).value_or(0);
}

int64_t roundToFiveCents(int64_t cents)
{
    // Remainders 0 to 2 go down, 3 and 4 up; never beyond the int64 range.
    int64_t r = cents % 5;
    if (r < 0) r = -r;
    if (cents >= 0) return r <= 2 || cents > INT64_MAX - 5 ? cents - r : cents - r + 5;
    // The remainder has the amount's sign, hence the flip above: -13 gives r = 3, then -13 + 3 - 5
    // = -15.
    return r <= 2 || cents < INT64_MIN + 5 ? cents + r : cents + r - 5;
}

int64_t roundRappen(int64_t cents)
{
    return prefBool(KEY("RappenRunden"), false) ? roundToFiveCents(cents) : cents;
}
