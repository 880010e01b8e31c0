/*
 * Reads decimals in German notation and writes them back. The reading functions share
 * readDecimalAt, which keeps the digits and a power of ten instead of a double, so that hundredths
 * and the test for whole numbers work on exactly what was typed. The reader accepts "," and "."
 * whatever separator is set; the writers take theirs from decimalSeparator, which depends on the
 * global g.
 */
#include "core/units/DecimalText.h"

#include "core/state/Globals.h"
#include "core/text/Format.h"

#include <cstdlib>
#include <limits>

namespace {
// ASCII digits only. QChar::isDigit would also accept digits of other scripts, which toLatin1
// could not keep.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// "1.234" or "12.345.678": dots that mark thousands. A leading 0 ("0.500") is a decimal.
bool isGroupedInteger(QStringView s)
{
    qsizetype firstDot = s.indexOf(QLatin1Char('.'));
    // The first group has one to three digits, so "1234.567" is not grouped and its dot is a
    // decimal point.
    if (firstDot < 1 || firstDot > 3 || s[0] == QLatin1Char('0')) return false;
    for (qsizetype i = 0; i < firstDot; ++i)
        if (!isDigit(s[i])) return false;
    qsizetype i = firstDot;
    while (i < s.size()) {
        if (s[i] != QLatin1Char('.')) return false;
        // Keeps the three reads below inside the text. Each round takes one dot and three digits;
        // "1.2345" fails at the second round, where a digit stands in place of a dot.
        if (i + 4 > s.size()) return false;
        for (qsizetype k = 1; k <= 3; ++k)
            if (!isDigit(s[i + k])) return false;
        i += 4;
    }
    return true;
}

qsizetype digitRun(QStringView s, qsizetype from)
{
    qsizetype i = from;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i - from;
}
} // namespace

QString decimalSeparator()
{
    return g.decimalSeparator.isEmpty() ? QStringLiteral(",") : g.decimalSeparator;
}

namespace {
// The number at the start of s; end receives the place after it.
std::optional<DecimalNumber> readDecimalAt(QStringView s, qsizetype* end)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace()) ++i;
    DecimalNumber n;
    // U+2212 is the typographic minus sign. The number must follow its sign directly: "- 5" leaves
    // an empty body and gives nil.
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QChar(0x2212))) {
        n.negative = true;
        ++i;
    } else if (i < s.size() && s[i] == QLatin1Char('+')) {
        ++i;
    }
    qsizetype bodyStart = i;
    while (i < s.size() && (isDigit(s[i]) || s[i] == QLatin1Char('.') || s[i] == QLatin1Char(','))) ++i;
    // The body may hold more than one number's worth of separators; used tells how much of it
    // counts. "1.2.3" is read as 1.2 with used = 3, and the rest makes readEntireDecimal refuse
    // it.
    QStringView body = s.mid(bodyStart, i - bodyStart);

    QString intDigits, fracDigits;
    qsizetype used = 0;  // characters of the body the number takes
    qsizetype comma = body.indexOf(QLatin1Char(','));
    QStringView intZone = comma < 0 ? body : body.left(comma);
    // Only the part before the first comma can be grouped. "1.234,50" gives the whole digits
    // "1234" and the fraction "50".
    if (intZone.contains(QLatin1Char('.')) && isGroupedInteger(intZone)) {
        for (QChar c : intZone)
            if (c != QLatin1Char('.')) intDigits += c;
        used = intZone.size();
        if (comma >= 0) {
            qsizetype f = digitRun(body, comma + 1);
            fracDigits = body.mid(comma + 1, f).toString();
            used = comma + 1 + f;
        }
    } else {
        // Any other form: "," and "." both the decimal point, the first one ends the whole part.
        qsizetype w = digitRun(body, 0);
        intDigits = body.left(w).toString();
        used = w;
        // The separator is taken even without digits after it, so "5," is read entirely as 5.
        if (w < body.size()) {  // a separator follows
            qsizetype f = digitRun(body, w + 1);
            fracDigits = body.mid(w + 1, f).toString();
            used = w + 1 + f;
        }
    }
    // A missing whole part is allowed: ",5" passes with digits "5" and exponent -1, a lone ","
    // does not.
    if (intDigits.isEmpty() && fracDigits.isEmpty()) return std::nullopt;

    n.digits = (intDigits + fracDigits).toLatin1();
    int64_t exponent = -int64_t(fracDigits.size());
    // An exponent counts only right after the number ("1e3", "1,5E-2").
    qsizetype after = bodyStart + used;
    if (used == body.size() && after < s.size() && (s[after] == QLatin1Char('e') || s[after] == QLatin1Char('E'))) {
        qsizetype k = after + 1;
        bool negExp = false;
        if (k < s.size() && (s[k] == QLatin1Char('-') || s[k] == QLatin1Char('+'))) negExp = s[k++] == QLatin1Char('-');
        qsizetype e = digitRun(s, k);
        // Without digits the "e" stays trailing text: "12e" reads as 12 and after still points at
        // the "e".
        if (e > 0) {
            int64_t v = 0;
            // Capped at every step so that a long row of exponent digits cannot overflow.
            for (qsizetype j = k; j < k + e; ++j) v = std::min<int64_t>(v * 10 + s[j].digitValue(), 100000);
            exponent += negExp ? -v : v;
            after = k + e;
        }
    }
    while (n.digits.size() > 1 && n.digits.startsWith('0')) n.digits.remove(0, 1);
    n.exponent = int(std::clamp<int64_t>(exponent, -200000, 200000));
    if (end) *end = after;
    return n;
}
} // namespace

std::optional<DecimalNumber> readDecimal(const QString& text) { return readDecimalAt(QStringView(text), nullptr); }

std::optional<DecimalNumber> readEntireDecimal(const QString& text, QStringView unitSigns)
{
    QStringView s(text);
    qsizetype end = 0;
    std::optional<DecimalNumber> n = readDecimalAt(s, &end);
    if (!n) return std::nullopt;
    while (end < s.size() && s[end].isSpace()) ++end;
    // At most one sign is taken: "5 % " passes, "5 %%" does not.
    if (end < s.size() && unitSigns.contains(s[end])) ++end;
    while (end < s.size() && s[end].isSpace()) ++end;
    if (end != s.size()) return std::nullopt;
    return n;
}

bool isWholeNumber(const DecimalNumber& n)
{
    if (n.exponent >= 0) return true;
    // The digits cut off by the exponent are all zeros ("2,00").
    const qsizetype fraction = std::min<qsizetype>(qsizetype(-int64_t(n.exponent)), n.digits.size());
    for (qsizetype i = n.digits.size() - fraction; i < n.digits.size(); ++i)
        if (n.digits[i] != '0') return false;
    return true;
}

double decimalToDouble(const QString& text)
{
    auto n = readDecimal(text);
    if (!n) return 0.0;
    QByteArray c = n->digits + 'e' + QByteArray::number(n->exponent);
    double v = std::strtod(c.constData(), nullptr);  // digits and exponent only: no locale involved
    // The test for 0 keeps "-0" from becoming a negative zero.
    return n->negative && v != 0 ? -v : v;
}

int64_t decimalToHundredths(const QString& text)
{
    auto n = readDecimal(text);
    // The reader shortens any zero, "0,00" too, to the single digit "0".
    if (!n || n->digits == "0") return 0;
    constexpr int64_t maxValue = std::numeric_limits<int64_t>::max();
    const QByteArray& d = n->digits;
    int64_t shift = int64_t(n->exponent) + 2;  // hundredths = digits * 10^shift
    // keep is how many digits stand before the cut, with zeros filled in past the end. "12,345"
    // has shift -1 and keeps 4 digits, 1234; the 5 cut off rounds it to 1235. "1,5" keeps 3 and
    // becomes 150. At -1 the value is below a tenth of a hundredth and nothing rounds up.
    qsizetype keep = qsizetype(std::clamp<int64_t>(int64_t(d.size()) + shift, -1, d.size() + 40));
    // The first digit is not 0 here, so 20 digits exceed 64 bits for certain. Too large values
    // stop at the limit; up to 19 digits fit the 128-bit sum and are checked after rounding.
    if (keep > 19) return n->negative ? -maxValue : maxValue;
    __int128 v = 0;
    for (qsizetype i = 0; i < keep; ++i) v = v * 10 + (i < d.size() ? d[i] - '0' : 0);
    // Half away from zero on the exact digits: the first digit cut off decides.
    if (keep >= 0 && keep < d.size() && d[keep] >= '5') ++v;
    if (v > maxValue) v = maxValue;
    return n->negative ? -int64_t(v) : int64_t(v);
}

QString localizeDecimal(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('.'), decimalSeparator());
    return t;
}

// From 1e12 on, "%.12g" switches to exponent form ("1e+12"), which readDecimal reads back.
QString doubleText(double v) { return localizeDecimal(fmt(QStringLiteral("%.12g"), v)); }

QString hundredthsText(int64_t value)
{
    // Negated as unsigned because the smallest int64_t has no positive counterpart.
    uint64_t a = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    QString t = QString::number(a / 100);
    unsigned frac = unsigned(a % 100);
    if (frac != 0) {
        t += decimalSeparator();
        // The tens digit is written even when it is 0: -5 becomes "-0,05". A zero in the last
        // place is left out: 150 becomes "1,5".
        t += QLatin1Char(char('0' + frac / 10));
        if (frac % 10 != 0) t += QLatin1Char(char('0' + frac % 10));
    }
    return value < 0 ? QLatin1Char('-') + t : t;
}
