#pragma once
#include <QString>
#include <cstdint>

// Period codes of the lists: 0 the whole year, 1 to 12 the months, 13 to 16
// the quarters, 17 a range given by its first and last day.
constexpr int periodYear = 0;
constexpr int periodDefined = 17;

// "Jan - Dez", "Januar" ... "Dezember", "1.Quartal" ... "4.Quartal", "Definiert";
// empty for an unknown code.
QString periodName(int64_t code);
// The title of a list period: " Alle ", " Januar 2026 " or " 01.03.26 - 31.03.26 ".
// Year 0 takes all four values from "TimeStart", "TimeEnd", "Zeitraum" and "AktJahr".
QString periodText(int64_t start, int64_t end, int64_t code, int64_t year);
