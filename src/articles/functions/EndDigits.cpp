#include "articles/functions/EndDigits.h"

#include <cstdint>

int64_t roundToEndDigits(int mode, int64_t price, int64_t ending, int digits)
{
    // Negative prices and endings that do not fit the digits give no positive result.
    if (price < 0 || digits < 0 || digits > 17 || ending < 0) return price;
    int64_t block = 1;
    for (int i = 0; i < digits; ++i) block *= 10;
    const int64_t low = price % block;
    int64_t high = price / block;
    const int64_t e = ending;
    switch (mode) {
    case 0:
        if (low > e) ++high;
        break;
    case 1: {
        const int64_t half = block / 2;
        if (low < e) {
            if (e - low >= half) --high;
        } else if (low > e) {
            if (low - e >= half) ++high;
        }
        break;
    }
    default:
        if (low < e) --high;
        break;
    }
    // The digits of the new high followed by the ending, written with at least `digits` digits.
    if (high < 0) return price;
    __int128 shift = block;
    while (shift <= e) shift *= 10;
    const __int128 result = __int128(high) * shift + e;
    return result < 1 || result > INT64_MAX ? price : int64_t(result);
}
