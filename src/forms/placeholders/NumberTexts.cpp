/*
 * Formats numbers by working on strings of decimal digits. Both number formatters pass a magnitude
 * and a power of ten through splitRounded, which returns rounded whole and fraction digits, and
 * then put the sign back unless every printed digit is zero. The digit speller and the house
 * number split are independent helpers; nothing here keeps changing state.
 */
#include "forms/placeholders/NumberTexts.h"

#include "core/units/DecimalText.h"
#include "core/units/ExactRounding.h"

#include <QStringList>
#include <cmath>

namespace {

// digits (a decimal integer, no sign) with "." every three places.
QString grouped(const QString& digits)
{
    QString out = digits;
    // Runs from the right so that an insertion never shifts a place still to come: 1234567 gets
    // its marks at 4 and then 1.
    for (qsizetype i = out.size() - 3; i > 0; i -= 3) out.insert(i, QLatin1Char('.'));
    return out;
}

// |mantissa| * 10^exponent as whole and fraction digits rounded to `decimals`
// decimals, half away from zero.
void splitRounded(uint64_t mantissa, int exponent, int decimals, QString& whole, QString& frac)
{
    QString digits = QString::number(mantissa);
    // Bring the number to exactly `decimals` fraction digits.
    int shift = exponent + decimals;  // digits * 10^shift is the value * 10^decimals
    // 123.45 to one decimal is 12345 with shift -1: the 5 is cut, 1234 rounds up to 1235, and the
    // split gives 123 and 5.
    if (shift >= 0) {
        digits += QString(shift, QLatin1Char('0'));
    } else {
        const int cut = -shift;
        if (cut > digits.size()) {
            digits = QStringLiteral("0");  // even the rounding digit lies below the number
        } else {
            const bool up = digits[digits.size() - cut] >= QLatin1Char('5');
            digits.chop(cut);
            // With cut equal to the length, the first digit still decides: 0.50 to no decimals
            // leaves "0", which becomes 1.
            if (digits.isEmpty()) digits = QStringLiteral("0");
            if (up) {
                int i = int(digits.size()) - 1;
                while (i >= 0 && digits[i] == QLatin1Char('9')) digits[i--] = QLatin1Char('0');
                // Only nines ran over, so 999 has become 000 and needs a leading 1.
                if (i < 0) digits.prepend(QLatin1Char('1'));
                else digits[i] = QChar(digits[i].unicode() + 1);
            }
        }
    }
    while (digits.size() <= decimals) digits.prepend(QLatin1Char('0'));
    whole = digits.left(digits.size() - decimals);
    frac = digits.right(decimals);
}

} // namespace

QString fixedHundredthsText(int64_t value, int decimals)
{
    decimals = std::clamp(decimals, 0, 20);
    // Negating in unsigned arithmetic keeps the smallest int64_t defined, whose magnitude does not
    // fit the signed type.
    const uint64_t a = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    QString whole, frac;
    splitRounded(a, -2, decimals, whole, frac);
    // Tested after rounding: -4 hundredths to one decimal prints as zero without a minus.
    const bool zero = whole.count(QLatin1Char('0')) == whole.size() && frac.count(QLatin1Char('0')) == frac.size();
    QString t = whole + (decimals ? decimalSeparator() + frac : QString());
    return value < 0 && !zero ? QLatin1Char('-') + t : t;
}

QString groupedDecimalText(double value, int decimals)
{
    if (!std::isfinite(value)) return QString();
    const std::optional<DecimalFactor> d = decimalFactorOf(value);
    if (!d) return QString();
    const uint64_t m = d->mantissa < 0 ? 0 - uint64_t(d->mantissa) : uint64_t(d->mantissa);
    QString whole, frac;
    const bool trim = decimals < 0;
    splitRounded(m, d->exponent, trim ? 3 : std::min(decimals, 20), whole, frac);
    if (trim)
        while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    const bool zero = whole.count(QLatin1Char('0')) == whole.size() && frac.count(QLatin1Char('0')) == frac.size();
    QString t = grouped(whole) + (frac.isEmpty() ? QString() : decimalSeparator() + frac);
    return value < 0 && !zero ? QLatin1Char('-') + t : t;
}

QString digitsToWords(int64_t value)
{
    static const char* const words[] = {"Null", "Eins", "Zwei", "Drei", "Vier", "Fünf", "Sechs", "Sieben", "Acht", "Neun"};
    const QString digits = QString::number(value);
    QString out;
    for (QChar c : digits) {
        out += QStringLiteral(" - ");
        out += c == QLatin1Char('-') ? QStringLiteral("Minus") : QString::fromUtf8(words[c.unicode() - '0']);
    }
    return out + QStringLiteral(" -");
}

QString splitHouseNumber(const QString& street)
{
    const QStringList words = street.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return QString();
    const QString& last = words.last();
    // "Hauptstr. 12a" gives "12a", but "Hauptstr. 12 a" gives nothing, because only the last word
    // is looked at.
    return last[0] >= QLatin1Char('0') && last[0] <= QLatin1Char('9') ? last : QString();
}
