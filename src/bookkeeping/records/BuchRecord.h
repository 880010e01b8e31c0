#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the record tables are stored as they lie in memory");

// A booking (and a recurring booking) as the bookkeeping file stores it and
// the other machines receive it: 96 bytes, little-endian, every field at its
// natural alignment. Reserved fields are carried along unchanged.
struct BuchRecord {
    int32_t disp;             // display column of the table
    uint16_t bit;             // deleted 0x0400, remind_old 0x2000, mark 0x8000
    int16_t res6;
    int32_t b_faktLink;       // the document it was made for, 0 = none
    uint16_t res12;
    uint16_t remind_date_old; // old reminder day (bookings), last posting (rules); read by the conversion only
    uint16_t date;            // day number; a rule's end day
    uint16_t res18;
    uint16_t res20;
    int16_t umst;             // VAT rate in hundredths of a percent
    uint16_t interval;        // interval code of a rule, 0 for bookings
    uint16_t b_bit;           // haushalt 1, euro 2, noGeldKto 4
    int32_t res28;
    int32_t buch_nr;          // unique per year among the bookings not deleted
    uint8_t res36[12];
    int64_t wert_brutto;      // gross in cents, in the currency `euro` names
    int64_t saldo;            // running balance after it (computed)
    int32_t res64;
    int32_t res68;
    int32_t geldLinkNew;      // the money account
    int32_t gegenLinkNew;     // the contra account
    int32_t res80;
    int32_t dicIdx;           // its dictionary in "BuchArray" ("RegelArray")
    int32_t b_link;           // its Link
    int32_t res92;
};
static_assert(sizeof(BuchRecord) == 96);
static_assert(offsetof(BuchRecord, bit) == 4);
static_assert(offsetof(BuchRecord, b_faktLink) == 8);
static_assert(offsetof(BuchRecord, remind_date_old) == 14);
static_assert(offsetof(BuchRecord, date) == 16);
static_assert(offsetof(BuchRecord, umst) == 22);
static_assert(offsetof(BuchRecord, interval) == 24);
static_assert(offsetof(BuchRecord, b_bit) == 26);
static_assert(offsetof(BuchRecord, buch_nr) == 32);
static_assert(offsetof(BuchRecord, wert_brutto) == 48);
static_assert(offsetof(BuchRecord, saldo) == 56);
static_assert(offsetof(BuchRecord, geldLinkNew) == 72);
static_assert(offsetof(BuchRecord, gegenLinkNew) == 76);
static_assert(offsetof(BuchRecord, dicIdx) == 84);
static_assert(offsetof(BuchRecord, b_link) == 88);

constexpr uint16_t buchRemindOld = 0x2000;
constexpr uint16_t buchHaushalt = 0x0001;
constexpr uint16_t buchEuro = 0x0002;
constexpr uint16_t buchNoGeldKto = 0x0004;
