#pragma once
#include "bookkeeping/records/BuchRecord.h"

#include <cstring>

// An account as the bookkeeping file stores it: 96 bytes, little-endian.
// umst_betrag lies at offset 36, off its natural alignment, so it is kept as
// bytes and read through its accessors.
struct KontoRecord {
    int32_t disp;
    uint16_t bit;             // deleted 0x0400, mark 0x8000
    int16_t res1;
    int32_t datev_nr;         // the account number shown
    int32_t unused2;
    int64_t summe;            // period sum (computed)
    int16_t priv_proz;        // private share in hundredths of a percent
    uint16_t umst_satz;       // index 0-6 of its VAT rate
    uint16_t b;               // flags below
    int16_t listPosition;     // 1-based place in the user's order
    uint8_t name_unused[4];
    uint8_t umst_betrag_[8];  // VAT of the period's bookings (computed)
    int32_t kontoDialog2_unused;
    int32_t fill;
    int32_t gruppeLink;       // its account group
    int32_t kontoDialog_unused;
    int32_t kDicIdx;          // its dictionary in "KontoArray"
    uint8_t abk_unused[8];
    int64_t stand;            // balance of a money account (computed)
    uint16_t color_old[3];    // an older colour, moved into "Color" by the load
    int16_t gruppe_unused;
    uint16_t geld_pos_unused;
    uint16_t gegen_pos_unused;
    int32_t ktoLink;          // its Link

    int64_t umst_betrag() const
    {
        int64_t v;
        std::memcpy(&v, umst_betrag_, sizeof v);
        return v;
    }
    void setUmstBetrag(int64_t v) { std::memcpy(umst_betrag_, &v, sizeof v); }
};
static_assert(sizeof(KontoRecord) == 96);
static_assert(offsetof(KontoRecord, datev_nr) == 8);
static_assert(offsetof(KontoRecord, summe) == 16);
static_assert(offsetof(KontoRecord, priv_proz) == 24);
static_assert(offsetof(KontoRecord, umst_satz) == 26);
static_assert(offsetof(KontoRecord, b) == 28);
static_assert(offsetof(KontoRecord, listPosition) == 30);
static_assert(offsetof(KontoRecord, umst_betrag_) == 36);
static_assert(offsetof(KontoRecord, gruppeLink) == 52);
static_assert(offsetof(KontoRecord, kDicIdx) == 60);
static_assert(offsetof(KontoRecord, stand) == 72);
static_assert(offsetof(KontoRecord, color_old) == 80);
static_assert(offsetof(KontoRecord, ktoLink) == 92);

constexpr uint16_t kontoIgnore = 0x0080;
constexpr uint16_t kontoHide = 0x0100;
constexpr uint16_t kontoAnfEuro = 0x0400;
constexpr uint16_t kontoGeldkto = 0x1000;
constexpr uint16_t kontoEinnahme = 0x4000;
constexpr uint16_t kontoPrivatGeld = 0x8000;
