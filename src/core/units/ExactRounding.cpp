#include "core/units/ExactRounding.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {
constexpr __int128 int64Max = std::numeric_limits<int64_t>::max();
constexpr __int128 int64Min = std::numeric_limits<int64_t>::min();

int64_t saturate(__int128 v)
{
    if (v > int64Max) return int64_t(int64Max);
    if (v < int64Min) return int64_t(int64Min);
    return int64_t(v);
}

__int128 abs128(__int128 v) { return v < 0 ? -v : v; }

// 10^n, or nullopt when it does not fit.
std::optional<__int128> pow10(int n)
{
    if (n < 0 || n > 38) return std::nullopt;
    __int128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

bool mulOverflows(__int128 a, __int128 b, __int128* out) { return __builtin_mul_overflow(a, b, out); }

// num * 10^e / den with the power of ten put where it keeps the numbers small.
std::optional<int64_t> scaledQuotient(__int128 num, int e, __int128 den, Rounding r)
{
    if (num == 0) return 0;
    if (e >= 0) {
        auto p = pow10(e);
        __int128 n = 0;
        if (!p || mulOverflows(num, *p, &n)) return (num < 0) != (den < 0) ? INT64_MIN : INT64_MAX;
        return divideRounded(n, den, r);
    }
    auto p = pow10(-e);
    __int128 d = 0;
    // A divisor too large to hold is far larger than any product here: the quotient is below one half.
    if (!p || mulOverflows(den, *p, &d)) return 0;
    return divideRounded(num, d, r);
}
} // namespace

int64_t divideRounded(__int128 num, __int128 den, Rounding r)
{
    if (den == 0) return 0;
    __int128 q = num / den;
    __int128 rem = num % den;
    if (rem != 0 && r != Rounding::TowardZero) {
        __int128 twice = abs128(rem) * 2;  // |rem| < |den| <= 2^126: no overflow
        __int128 a = abs128(den);
        bool up = r == Rounding::HalfAwayFromZero ? twice >= a : twice > a;
        if (up) q += ((num < 0) != (den < 0)) ? -1 : 1;
    }
    return saturate(q);
}

std::optional<DecimalFactor> decimalFactorOf(double v)
{
    if (!std::isfinite(v)) return std::nullopt;
    if (v == 0) return DecimalFactor{};
    // The shortest form that reads back exactly ("1.08e+00"), written on the
    // stack: every currency conversion comes here, and none may allocate.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), v, std::chars_format::scientific);
    if (written.ec != std::errc()) return std::nullopt;
    const char* p = text;
    const char* const end = written.ptr;
    DecimalFactor f;
    const bool negative = *p == '-';
    if (negative) ++p;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        f.mantissa = f.mantissa * 10 + (*p - '0');  // at most 17 digits
        if (inFraction) ++fractionDigits;
    }
    int exponent = 0;
    if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    if (negative) f.mantissa = -f.mantissa;
    f.exponent = exponent - fractionDigits;
    return f;
}

std::optional<int64_t> multiplyByFactor(int64_t a, double f, int64_t div, Rounding r)
{
    auto d = decimalFactorOf(f);
    if (!d) return std::nullopt;
    return scaledQuotient(__int128(a) * d->mantissa, d->exponent, div, r);
}

std::optional<int64_t> divideByFactor(int64_t a, double f, Rounding r)
{
    auto d = decimalFactorOf(f);
    if (!d || d->mantissa == 0) return std::nullopt;
    // a / (m * 10^e) = a * 10^-e / m
    return scaledQuotient(__int128(a), -d->exponent, d->mantissa, r);
}
