#pragma once
#include "bookkeeping/records/BuchRecord.h"

// A depreciation entry as the bookkeeping file stores it: 512 bytes,
// little-endian. The bookkeeping file carries these along; the depreciation
// itself reads the other fields.
struct AfaRecord {
    int32_t disp;
    uint16_t bit;             // deleted 0x0400, mark 0x8000
    int16_t res;
    uint16_t b_bit;           // euro 0x2
    int16_t mwst;             // VAT rate in hundredths of a percent
    uint16_t new_date_unused;
    uint16_t chg_date_unused;
    uint16_t remind_date_unused;
    uint16_t kaufdatum;       // purchase day
    uint8_t bezeich_unused[64];
    int32_t nettopreis_unused;
    int32_t jahre;            // depreciation period in years
    uint8_t geldkonto_unused[32];
    uint8_t gegenkonto_unused[32];
    int32_t geldgruppeLink;
    int32_t gegengruppeLink;
    int16_t angelegt;
    int16_t vongeldkonto_unused;
    int32_t vongeldkontoLink;
    int32_t aDicIdx;          // its dictionary in "AfaArray"
    int32_t afaLink;          // its Link
    int32_t fill;
    int32_t afaDialog_unused;
    int32_t fill2;
    int64_t nettopreis;       // net purchase price in cents
    uint8_t res2[312];
};
static_assert(sizeof(AfaRecord) == 512);
static_assert(offsetof(AfaRecord, b_bit) == 8);
static_assert(offsetof(AfaRecord, kaufdatum) == 18);
static_assert(offsetof(AfaRecord, jahre) == 88);
static_assert(offsetof(AfaRecord, geldgruppeLink) == 156);
static_assert(offsetof(AfaRecord, angelegt) == 164);
static_assert(offsetof(AfaRecord, vongeldkontoLink) == 168);
static_assert(offsetof(AfaRecord, aDicIdx) == 172);
static_assert(offsetof(AfaRecord, afaLink) == 176);
static_assert(offsetof(AfaRecord, nettopreis) == 192);

constexpr uint16_t afaEuro = 0x0002;  // b_bit: the amounts are in the Euro currency
