#pragma once
#include <QString>

// The countries the program knows by name: ISO 3166 alpha-2 and alpha-3 code,
// German name, EU member. The order import and the e-invoice read the same table.
struct CountryRow {
    const char* alpha2;
    const char* alpha3;
    const char* name;
    bool eu;
};

// The row whose alpha-2 code, alpha-3 code or name equals the text exactly, or nullptr.
const CountryRow* findCountry(const QString& text);
