/*
 * Formats amounts and plain numbers with German separators. Amounts are put together from integer
 * digits and never pass through a double, while groupedNumberText lets QLocale round and then
 * trims the result.
 */
#include "core/units/AmountText.h"

#include "core/state/Globals.h"
#include "core/units/DecimalText.h"

#include <cmath>

namespace {
QString groupedDigits(uint64_t v, const QString& mark)
{
    QString digits = QString::number(v);
    // Working from the right keeps the positions still to come valid: "1234567" becomes
    // "1234.567", then "1.234.567". Stopping at 0 avoids a mark in front of "123".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, mark);
    return digits;
}
} // namespace

const QLocale& numberFormatter()
{
    static const QLocale german(QLocale::German, QLocale::Germany);
    return g.numberFormatter.language() == QLocale::German ? g.numberFormatter : german;
}

QString amountText(int64_t cents, const QString& symbol, bool grouped)
{
    // Negating as unsigned also gives the right size for the smallest int64_t, which has no
    // positive counterpart.
    uint64_t a = cents < 0 ? 0 - uint64_t(cents) : uint64_t(cents);
    const QLocale& f = numberFormatter();
    QString whole = grouped ? groupedDigits(a / 100, f.groupSeparator()) : QString::number(a / 100);
    // 5 cents give "05". The sign is added separately below, because the whole part of -5 cents is
    // 0 and could not carry it: "-0,05".
    QString frac = QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
    // Only the number takes the decimal separator: a symbol such as "Fr." stays as it is.
    QString number = (cents < 0 ? QStringLiteral("-") : QString()) + whole + decimalSeparator() + frac;
    return symbol.isEmpty() ? number : symbol + QLatin1Char(' ') + number;
}

QString groupedNumberText(double v)
{
    if (!std::isfinite(v)) return std::isnan(v) ? QStringLiteral("NaN") : (v < 0 ? QStringLiteral("-∞") : QStringLiteral("∞"));
    const QLocale& f = numberFormatter();
    QString t = f.toString(v, 'f', 3);
    QString point = f.decimalPoint();
    // The zeros go only down to the decimal point: "1.000,000" becomes "1.000," and then "1.000",
    // keeping the zeros of the thousand.
    if (t.contains(point)) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(point)) t.chop(point.size());
    }
    // A small negative value such as -0.0004 rounds to "-0,000" and would otherwise show as "-0".
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t;
}
