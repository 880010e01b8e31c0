/*
 * Turns doubles into text with a decimal comma and reads typed numbers back. The reader rebuilds
 * the input as a plain number with "." as the decimal point in num and leaves the conversion to
 * the C locale.
 */
#include "core/ui/LocalDecimalText.h"

#include <QLocale>

QString uiDoubleText(double v)
{
    // Twelve significant digits hide binary remainders: 0.1 + 0.2 shows as "0,3". No group marks
    // are written.
    QString s = QString::asprintf("%.12g", v);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

namespace {
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A group separator: exactly three digits follow, and no fourth.
bool isGroupDot(const QString& s, qsizetype i)
{
    // In "1.234" the dot at index 1 has digits at 2 to 4 and nothing at 5, so it groups; in
    // "1.2345" the fourth digit makes it a decimal point.
    for (qsizetype k = i + 1; k <= i + 3; ++k)
        if (k >= s.size() || !isDigit(s[k])) return false;
    return i + 4 >= s.size() || !isDigit(s[i + 4]);
}
} // namespace

double uiParseDecimal(const QString& text)
{
    const QString s = text.trimmed();
    QString num;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+') || s[i] == QChar(0x2212))) {
        if (s[i] != QLatin1Char('+')) num += QLatin1Char('-');
        ++i;
    }
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            num += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point && digits && isGroupDot(s, i)) {
            continue;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !point) {
            num += QLatin1Char('.');
            point = true;
        } else {
            // The first character that does not fit ends the number, so "12,5 kg" reads as 12.5.
            break;
        }
    }
    if (!digits) return 0.0;
    // An exponent as "%g" writes it ("1e+15").
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        QString exp = QStringLiteral("e");
        if (k < s.size() && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) exp += s[k++];
        const qsizetype start = k;
        while (k < s.size() && isDigit(s[k])) exp += s[k++];
        // The exponent counts only with digits behind it: "5e" still reads as 5.
        if (k > start) num += exp;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(num, &ok);
    return ok ? v : 0.0;
}
