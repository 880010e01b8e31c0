#include "core/units/ExactRounding.h"

#include <QByteArray>
#include <QLocale>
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
    // Shortest form that reads back exactly, e.g. "1.08e+00" style digits.
    QByteArray t = QByteArray::number(v, 'e', QLocale::FloatingPointShortest);
    qsizetype ePos = t.indexOf('e');
    QByteArray digits = t.left(ePos);
    int exponent = t.mid(ePos + 1).toInt();
    bool negative = digits.startsWith('-');
    if (negative) digits.remove(0, 1);
    qsizetype dot = digits.indexOf('.');
    if (dot >= 0) {
        exponent -= int(digits.size() - dot - 1);
        digits.remove(dot, 1);
    }
    DecimalFactor f;
    f.mantissa = digits.toLongLong();  // at most 17 digits
    if (negative) f.mantissa = -f.mantissa;
    f.exponent = exponent;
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
