#pragma once
#include <QString>
#include <cstdint>

// Numbers as forms print them: exact decimals in the German form, never an
// exponent or six significant digits.
// value / 100 with exactly `decimals` decimals, rounded half away from zero ("1234,50").
QString fixedHundredthsText(int64_t value, int decimals);
// The decimal number the double stands for (its shortest form), with thousands
// marks; decimals < 0: up to three, no trailing zeros ("1.234,5"); else exactly
// that many, rounded half away from zero.
QString groupedDecimalText(double value, int decimals);
// " - Eins - Zwei - Drei -" for 123: each digit spelled, a minus as "Minus".
QString digitsToWords(int64_t value);
// The house number: the street's last blank-separated word when it begins
// with a digit; a null text otherwise.
QString splitHouseNumber(const QString& street);
