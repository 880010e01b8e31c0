#pragma once
#include <cstdint>
#include <optional>

// Exact integer arithmetic for money: products are formed in 128 bits and
// divided once, so no floating-point error can move a result by a cent.

enum class Rounding {
    HalfAwayFromZero,  // 0.5 -> 1, -0.5 -> -1
    HalfTowardZero,    // 0.5 -> 0, 0.51 -> 1
    TowardZero,        // cut
};

// num / den rounded as asked, saturated to the int64 range; den 0 gives 0.
int64_t divideRounded(__int128 num, __int128 den, Rounding r);

// A finite double as the shortest decimal that reads back as it:
// mantissa * 10^exponent (1.08 -> 108, -2).
struct DecimalFactor {
    int64_t mantissa = 0;
    int exponent = 0;
};
std::optional<DecimalFactor> decimalFactorOf(double v);

// a * f / div, with f taken as its shortest decimal; nullopt when f is not finite.
std::optional<int64_t> multiplyByFactor(int64_t a, double f, int64_t div, Rounding r);
// a / f, with f taken as its shortest decimal; nullopt when f is 0 or not finite.
std::optional<int64_t> divideByFactor(int64_t a, double f, Rounding r);
