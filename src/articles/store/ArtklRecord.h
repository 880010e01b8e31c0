/*
 * Reads and writes single fields of a 320-byte record held as raw bytes. Each accessor passes its
 * field's offset to one of the private helpers, which turn little-endian bytes into the host's
 * byte order and back, so the layout does not depend on the platform.
 */
#pragma once
#include "core/tables/RecordHead.h"

#include <QtEndian>
#include <cstddef>
#include <cstdint>

// The fixed-size article record of old "Artikel" files (320 bytes,
// little-endian). Only the fields the conversion reads are named; the record
// is kept as bytes and read through the accessors below.
struct ArtklRecord {
    // There is no initial value: the bytes must be read in or zeroed before a getter is used.
    uint8_t bytes[320];

    static constexpr size_t bitOffset = 4;
    static constexpr size_t flagOffset = 6;
    static constexpr size_t linkOffset = 8;
    static constexpr size_t mwstOffset = 88;
    // 150 and 306 are no multiples of 4, so a struct with plain int32_t members would be padded
    // and miss these places.
    static constexpr size_t posOffset = 150;
    static constexpr size_t dicIdxOffset = 306;

    // The flag word at offset 6.
    static constexpr uint16_t flagNetto = 0x0001;
    static constexpr uint16_t flagNoRabatt = 0x0008;
    static constexpr uint16_t flagEuro = 0x0020;
    static constexpr uint16_t flagInactive = 0x0100;

    uint16_t bit() const { return u16(bitOffset); }
    void setBit(uint16_t v) { setU16(bitOffset, v); }
    bool deleted() const { return (bit() & recordDeleted) != 0; }
    uint16_t flags() const { return u16(flagOffset); }
    // Replaces the whole word. To add one flag start from flags(): 0x0001 | flagInactive gives
    // 0x0101 and keeps flagNetto.
    void setFlags(uint16_t v) { setU16(flagOffset, v); }
    int32_t link() const { return i32(linkOffset); }
    void setLink(int32_t v) { setI32(linkOffset, v); }
    uint16_t mwstIdx() const { return u16(mwstOffset); }
    void setMwstIdx(uint16_t v) { setU16(mwstOffset, v); }
    int32_t pos() const { return i32(posOffset); }
    void setPos(int32_t v) { setI32(posOffset, v); }
    int32_t dicIdx() const { return i32(dicIdxOffset); }
    void setDicIdx(int32_t v) { setI32(dicIdxOffset, v); }

private:
    uint16_t u16(size_t o) const { return qFromLittleEndian<uint16_t>(bytes + o); }
    int32_t i32(size_t o) const { return qFromLittleEndian<int32_t>(bytes + o); }
    void setU16(size_t o, uint16_t v) { qToLittleEndian<uint16_t>(v, bytes + o); }
    void setI32(size_t o, int32_t v) { qToLittleEndian<int32_t>(v, bytes + o); }
};
static_assert(sizeof(ArtklRecord) == 320);
static_assert(ArtklRecord::dicIdxOffset + 4 <= sizeof(ArtklRecord));
static_assert(ArtklRecord::posOffset + 4 <= sizeof(ArtklRecord));
