/*
 * Finds the country that an address names by scanning a fixed table from top to bottom and
 * comparing three spellings per row. The pointer it gives back points into static data, so it
 * stays valid for the whole run and must not be deleted.
 */
#include "documents/xrechnung/CountryTable.h"

#include <iterator>

namespace {
// The names are kept as the stored addresses spell them.
const CountryRow countries[] = {
    {"DE", "DEU", "Deutschland", true},   {"AT", "AUT", "Österreich", true},   {"BE", "BEL", "Belgien", true},
    {"BG", "BGR", "Bulgarien", true},     {"CY", "CYP", "Zypern", true},       {"CZ", "CZE", "Tschechien", true},
    {"DK", "DNK", "Dänemark", true},      {"ES", "ESP", "Spanien", true},      {"EE", "EST", "Estland", true},
    {"FI", "FIN", "Finnland", true},      {"FR", "FRA", "Frankreich", true},   {"GR", "GRC", "Griechenland", true},
    {"HU", "HUN", "Ungarn", true},        {"IE", "IRL", "Irland", true},       {"IT", "ITA", "Italien", true},
    {"LT", "LTU", "Litauen", true},       {"LU", "LUX", "Luxemburg", true},    {"LV", "LVA", "Lettland", true},
    {"MT", "MLT", "Malta", true},         {"NL", "NLD", "Niederlande", true},  {"PL", "POL", "Polen", true},
    {"PT", "PRT", "Portugal", true},      {"RO", "ROU", "Rumänien", true},     {"SE", "SWE", "Schweden", true},
    {"SK", "SVK", "Slovakei", true},      {"SI", "SVN", "Slowenien", true},    {"HR", "HRV", "Kroatien", true},
    {"GB", "GBR", "Großbritanien", false}, {"CH", "CHE", "Schweiz", false},    {"LI", "LIE", "Liechtenstein", false},
    {"NO", "NOR", "Norwegen", false},     {"SM", "SMR", "San Marino", false},  {"MC", "MCO", "Monaco", false},
    {"RS", "SRB", "Serbien", false},      {"MK", "MKD", "Mazedonien", false},  {"TR", "TUR", "Türkei", false},
};
} // namespace

const CountryRow* findCountry(const QString& text)
{
    // The comparison is case-sensitive and trims nothing, so "de" or "DE " finds no row. The codes
    // are plain ASCII and compare as Latin-1, but the names hold umlauts in UTF-8: read as
    // Latin-1, "Österreich" would start with two wrong characters and not match.
    for (const CountryRow& c : countries)
        if (text == QLatin1String(c.alpha2) || text == QLatin1String(c.alpha3) || text == QString::fromUtf8(c.name))
            return &c;
    return nullptr;
}
