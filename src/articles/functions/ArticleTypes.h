#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

// The kinds of article ("FormArtklType" 0 to 10) and their names; a normal
// article (0) has none. Separators (1) and subtotals (8) carry no prices or stock.
constexpr int64_t articleTypeCount = 11;
constexpr int64_t typeTrennfeld = 1;
constexpr int64_t typeDienstleistung = 5;
constexpr int64_t typeZeitartikel = 6;
constexpr int64_t typeTeilsumme = 8;
QString artklTypeName(int64_t type);
// Types without prices or stock.
bool artklTypeHasNoPrice(int64_t type);
int64_t artklType(const Dict& article);
// The number of members of a bundle ("ArtklBundleArray"); 0 for an article that is none.
int64_t bundleMemberCount(const Dict& article);
