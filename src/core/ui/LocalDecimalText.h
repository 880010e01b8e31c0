#pragma once
#include <QString>

// Decimal numbers in German notation as the fields show and read them.
// Kept here until the shared unit conversions provide them.

// "%.12g" with "," as the decimal point.
QString uiDoubleText(double v);

// Reads "1.234,5" as 1234.5: a "." before a group of exactly three digits
// (and no fourth) is a group separator, any other "." or a "," is the decimal point. Reads
// as much of the text as forms a number (with an exponent); 0 for none.
double uiParseDecimal(const QString& text);
