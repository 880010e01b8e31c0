#pragma once
#include <QString>
#include <cstdint>

// The company's two currencies: flag 1 is the first ("SymbolEuro"), 0 the
// second ("SymbolCHF"). "EuroFaktor" converts: second = first * factor.
// While the factor is not set (0, negative or not a number) nothing is
// converted: amounts stay as they are, and the protocol says so once.

QString currencySymbol(int flag);
// The factor in force; 0 when it cannot be used.
double euroFactor();

// cents * factor, rounded half away from zero.
int64_t fromOtherCurrency(int64_t cents);
// cents / factor, rounded half away from zero.
int64_t toOtherCurrency(int64_t cents);
// Between the currencies of the flags: from the first * factor, from the second / factor.
int64_t convertCurrency(int64_t cents, int fromFlag, int toFlag);
// flag set: the value; else value / factor, not rounded.
double euroFactorValue(int flag, double value);
