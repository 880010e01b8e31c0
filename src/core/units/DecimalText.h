#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Numbers as the user types them and as the program writes them, German form:
// "," is the decimal point and "." groups thousands ("1.234,50"). A "." also
// reads as a decimal point where it cannot be a group mark ("12.5"), so that
// older texts keep their values.

// The decimal separator of the program's fixed German formats.
QString decimalSeparator();

// A decimal read exactly: the value is digits * 10^exponent, with a sign.
struct DecimalNumber {
    bool negative = false;
    QByteArray digits;  // at least one digit
    int exponent = 0;
};
// Reads the number at the start of the text (leading blanks skipped, trailing
// text ignored); nil when no number is there.
std::optional<DecimalNumber> readDecimal(const QString& text);

// The number when the text holds it and nothing else: blanks around it and
// one of the unit signs after it ("%", "€") aside. Nil for an empty text, for
// "12,5x", "1.2.3" or "abc".
std::optional<DecimalNumber> readEntireDecimal(const QString& text, QStringView unitSigns = {});
// The number has no fraction ("12", "1.000", "2,00").
bool isWholeNumber(const DecimalNumber& n);

// The value of the number at the start of the text; 0 when there is none.
double decimalToDouble(const QString& text);
// The value times 100, exactly rounded half away from zero ("12,345" -> 1235).
int64_t decimalToHundredths(const QString& text);
// Every "." becomes the decimal separator.
QString localizeDecimal(const QString& text);
// "%.12g" with the decimal separator.
QString doubleText(double v);
// value / 100 written exactly and without trailing zeros ("1,5", "-0,05", "12").
QString hundredthsText(int64_t value);
