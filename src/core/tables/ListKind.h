#pragma once
#include <cstdint>

// Index of a record table in recordLists.
enum ListKind : int16_t {
    ListBuch = 0,             // bookings
    ListPersonLegacy = 1,     // person records of old files
    ListArtikel = 2,          // article records
    ListRegel = 3,            // recurring bookings
    ListFaktur = 4,           // documents
    ListKonto = 5,            // accounts
    ListProfit = 6,           // account groups
    ListAfa = 7,              // depreciation entries
    ListUnused = 8,           // no module fills it
    ListPersonSecondary = 9,  // secondary tables of the persons, articles and documents
    ListArtikelSecondary = 10,
    ListFakturSecondary = 11,
    ListKindCount = 12,
};
