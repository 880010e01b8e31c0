#pragma once
#include "bookkeeping/records/BuchRecord.h"

// An account group as the bookkeeping file stores it: 256 bytes, little-endian.
struct ProfitRecord {
    int32_t disp;
    uint16_t bit;             // deleted 0x0400, mark 0x8000
    int16_t res1;
    uint8_t name_unused[64];
    int32_t nr;               // the group number shown
    uint16_t color_old[3];    // an older colour, moved into "Color" by the load
    int16_t geld;             // 1 money-account group, 0 contra-account group
    int32_t unused84[10];
    int32_t pDicIdx;          // its dictionary in "ProfitArray"
    int32_t p_link;           // its Link
    int32_t fill;
    int32_t profitDialog2_unused;
    int32_t fill2;
    // Computed by the totals.
    int64_t summe;            // money group: the balances of its accounts
    int64_t soll_sum;         // contra group: business part of its expenses
    int64_t haben_sum;        // business part of its income
    int64_t soll_sum_privat;  // private part of its expenses
    int64_t haben_sum_privat; // private part of its income
    int64_t geld_members;
    int64_t gegen_privat_members;
    int64_t gegen_geschaeft_members;
    int64_t summe_passiva;    // money group: its negative balances, as a positive amount
    int64_t summe_aktiva;     // its positive balances
    int16_t listPosition;     // 1-based place in the user's order
    uint8_t res2[28];
    uint8_t pad[2];
};
static_assert(sizeof(ProfitRecord) == 256);
static_assert(offsetof(ProfitRecord, nr) == 72);
static_assert(offsetof(ProfitRecord, color_old) == 76);
static_assert(offsetof(ProfitRecord, geld) == 82);
static_assert(offsetof(ProfitRecord, pDicIdx) == 124);
static_assert(offsetof(ProfitRecord, p_link) == 128);
static_assert(offsetof(ProfitRecord, summe) == 144);
static_assert(offsetof(ProfitRecord, soll_sum) == 152);
static_assert(offsetof(ProfitRecord, geld_members) == 184);
static_assert(offsetof(ProfitRecord, summe_passiva) == 208);
static_assert(offsetof(ProfitRecord, summe_aktiva) == 216);
static_assert(offsetof(ProfitRecord, listPosition) == 224);
