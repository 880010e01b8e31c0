#pragma once
#include "core/tables/RecordHead.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The fixed-size person record of old "Personen" files (1024 bytes,
// little-endian). Only the fields the conversions read are named; the record
// is kept as bytes and read through the accessors below.
struct KundeRecord {
    uint8_t bytes[1024];

    static constexpr size_t dispOffset = 0;
    static constexpr size_t bitOffset = 4;
    static constexpr size_t flagOffset = 6;
    static constexpr size_t linkOffset = 8;
    static constexpr size_t dicIdxOffset = 996;

    // The flag word at offset 6.
    static constexpr uint16_t flagInactive = 0x0040;
    static constexpr uint16_t flagNoVat = 0x8000;
    static constexpr uint16_t flagDebitKind1 = 0x2000;
    static constexpr uint16_t flagDebitKind2 = 0x0080;

    uint16_t bit() const { return u16(bitOffset); }
    uint16_t flags() const { return u16(flagOffset); }
    void setFlags(uint16_t v) { setU16(flagOffset, v); }
    int32_t link() const { return i32(linkOffset); }
    void setLink(int32_t v) { setI32(linkOffset, v); }
    int32_t dicIdx() const { return i32(dicIdxOffset); }
    bool deleted() const { return (bit() & recordDeleted) != 0; }

private:
    uint16_t u16(size_t o) const { return uint16_t(bytes[o] | (bytes[o + 1] << 8)); }
    int32_t i32(size_t o) const
    {
        return int32_t(uint32_t(bytes[o]) | uint32_t(bytes[o + 1]) << 8 | uint32_t(bytes[o + 2]) << 16
                       | uint32_t(bytes[o + 3]) << 24);
    }
    void setU16(size_t o, uint16_t v)
    {
        bytes[o] = uint8_t(v);
        bytes[o + 1] = uint8_t(v >> 8);
    }
    void setI32(size_t o, int32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes[o + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    }
};
static_assert(sizeof(KundeRecord) == 1024);
static_assert(KundeRecord::dicIdxOffset + 4 <= sizeof(KundeRecord));
