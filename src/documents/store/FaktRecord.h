#pragma once
#include "core/tables/RecordHead.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The fixed-size half of a document: 256 bytes, little-endian, packed to two
// bytes, part of the "Fakturierung" file and of the sync payload. Every field
// keeps its offset; the reserved ones are kept as read (zero in new records).
// Fields that are not aligned to their width are bytes with accessors; the
// others are read directly, which the assert below allows.
static_assert(std::endian::native == std::endian::little, "FaktRecord is read in place");

#pragma pack(push, 2)
struct FaktRecord {
    int32_t disp;                 // 0: display column of the document list
    uint16_t bit;                 // 4: record flags (deleted 0x0400, remind_old, mark 0x8000)
    int16_t res6;                 // 6
    int32_t f_link;               // 8: the document's Link
    uint16_t chgDateUnused;       // 12
    uint16_t remind_date_old;     // 14: reminder day of old files
    uint16_t dateOld[14];         // 16: day number of each kind (0 = not set)
    int32_t fFakt_nr;             // 44: document number, 0 = draft
    int32_t fPersLink;            // 48: the customer or supplier
    int32_t fBuch_nr;             // 52: number of the booking made for it
    uint8_t res56[24];            // 56: old sums and weight
    int16_t artklSizeUnused;      // 80
    int16_t txtLinesUnused;       // 82
    uint16_t f_bit;               // 84: document flags (FaktBit)
    uint16_t fStatus;             // 86: kind, 0 to 13
    int16_t fRab_proz_old;        // 88: discount of old files, hundredths of a percent
    uint8_t res90[2];             // 90
    int32_t fZahlartLink;         // 92: payment method
    int64_t fSum_netto;           // 96: net total, hundredths
    int16_t fill104;              // 104
    uint8_t res106[6];            // 106
    int64_t fSum_brutto;          // 112: gross total, hundredths
    int16_t fill120;              // 120
    uint8_t res122[64];           // 122
    uint8_t fDicIdxBytes[4];      // 186: index of the dictionary in faktArray
    int16_t formatIdxOld;         // 190
    uint8_t res192[6];            // 192
    uint8_t res198[32];           // 198
    uint8_t fRech_nrBytes[4];     // 230: invoice number, 0 = none yet
    uint8_t res234[4];            // 234
    uint16_t f_bit2;              // 238: further flags (FaktBit2)
    uint8_t res240[16];           // 240

    int32_t fDicIdx() const { return load(fDicIdxBytes); }
    void setFDicIdx(int32_t v) { store(fDicIdxBytes, v); }
    int32_t fRech_nr() const { return load(fRech_nrBytes); }
    void setFRech_nr(int32_t v) { store(fRech_nrBytes, v); }

    bool isDeleted() const { return (bit & recordDeleted) != 0; }
    bool has(uint16_t faktBit) const { return (f_bit & faktBit) != 0; }
    void set(uint16_t faktBit, bool on) { f_bit = on ? uint16_t(f_bit | faktBit) : uint16_t(f_bit & ~faktBit); }
    bool has2(uint16_t faktBit2) const { return (f_bit2 & faktBit2) != 0; }
    void set2(uint16_t faktBit2, bool on)
    {
        f_bit2 = on ? uint16_t(f_bit2 | faktBit2) : uint16_t(f_bit2 & ~faktBit2);
    }
    // The kind date slot of the current kind, 0 when the kind is out of range.
    uint16_t kindDate() const { return fStatus < 14 ? dateOld[fStatus] : 0; }

private:
    static int32_t load(const uint8_t* b)
    {
        int32_t v;
        std::memcpy(&v, b, 4);
        return v;
    }
    static void store(uint8_t* b, int32_t v) { std::memcpy(b, &v, 4); }
};
#pragma pack(pop)

static_assert(sizeof(FaktRecord) == 256);
static_assert(offsetof(FaktRecord, disp) == 0);
static_assert(offsetof(FaktRecord, bit) == 4);
static_assert(offsetof(FaktRecord, f_link) == 8);
static_assert(offsetof(FaktRecord, remind_date_old) == 14);
static_assert(offsetof(FaktRecord, dateOld) == 16);
static_assert(offsetof(FaktRecord, fFakt_nr) == 44);
static_assert(offsetof(FaktRecord, fPersLink) == 48);
static_assert(offsetof(FaktRecord, fBuch_nr) == 52);
static_assert(offsetof(FaktRecord, f_bit) == 84);
static_assert(offsetof(FaktRecord, fStatus) == 86);
static_assert(offsetof(FaktRecord, fRab_proz_old) == 88);
static_assert(offsetof(FaktRecord, fZahlartLink) == 92);
static_assert(offsetof(FaktRecord, fSum_netto) == 96);
static_assert(offsetof(FaktRecord, fSum_brutto) == 112);
static_assert(offsetof(FaktRecord, fDicIdxBytes) == 186);
static_assert(offsetof(FaktRecord, fRech_nrBytes) == 230);
static_assert(offsetof(FaktRecord, f_bit2) == 238);

constexpr size_t faktDicIdxOffset = offsetof(FaktRecord, fDicIdxBytes);
constexpr size_t faktLinkOffset = offsetof(FaktRecord, f_link);

// Bits of `bit` beyond the common ones of RecordHead.
constexpr uint16_t faktRemindOld = 1u << 13;

// Bits of `f_bit`.
namespace FaktBit {
constexpr uint16_t erledigt = 1u << 0;     // done
constexpr uint16_t gebucht = 1u << 1;      // booked
constexpr uint16_t gedruckt = 1u << 2;     // printed
constexpr uint16_t lager_sub = 1u << 3;    // the stock question for taking goods out was answered
constexpr uint16_t netto = 1u << 4;        // prices and totals shown net
constexpr uint16_t skonto = 1u << 5;       // the payment method grants a cash discount
constexpr uint16_t no_childs = 1u << 6;    // bundle members are not printed
constexpr uint16_t gewicht = 1u << 7;      // the weight line is printed
constexpr uint16_t euro = 1u << 8;         // amounts in the main currency
constexpr uint16_t gefaxt = 1u << 9;
constexpr uint16_t e_mail = 1u << 10;      // sent by e-mail
constexpr uint16_t rabatt = 1u << 11;      // the document discount applies
constexpr uint16_t autor_bez = 1u << 12;   // commission of consignment articles credited
constexpr uint16_t BAG_bezahlt = 1u << 13; // listed in a billing file
constexpr uint16_t bankx = 1u << 14;       // handed to the banking program
}

// Bits of `f_bit2`.
namespace FaktBit2 {
constexpr uint16_t sub_skonto = 1u << 3;   // the cash discount was deducted on booking
constexpr uint16_t artChanged = 1u << 5;   // the kind was set by hand
constexpr uint16_t lager_add = 1u << 6;    // the stock question for putting goods in was answered
}
