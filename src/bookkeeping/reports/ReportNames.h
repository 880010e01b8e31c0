#pragma once
#include <QString>
#include <cstdint>

// The account reports by the tag of their menu item.
namespace KontoReport {
constexpr int geldkontenUebersicht = 1;
constexpr int gegenkontenUebersicht = 2;
constexpr int buchungenGeldkonten = 3;
constexpr int buchungenGegenkonten = 4;
constexpr int mwstEinnahmen = 5;
constexpr int mwstAusgaben = 6;
constexpr int tagesjournal = 7;
} // namespace KontoReport

// The statements by their four-character code, first character in the top byte.
namespace Statement {
constexpr uint32_t code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8
        | uint32_t(uint8_t(c[3]));
}
constexpr uint32_t einnahmeUeberschuss = code("GEUe");
constexpr uint32_t bilanz = code("GBil");
constexpr uint32_t geschaeft = code("GBus");
constexpr uint32_t privat = code("GPrv");
constexpr uint32_t geld = code("GGld");
} // namespace Statement

// The report's name (also its form file's name without ".Form"); empty for an unknown tag or code.
QString kontoReportName(int tag);
QString statementName(uint32_t code);
// The depreciation table's form name and the preview's title.
inline QString afaTabelleName() { return QStringLiteral("AfA-Tabelle"); }
inline QString afaTabelleTitle() { return QStringLiteral("AfA Tabelle"); }
