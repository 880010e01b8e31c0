#pragma once
#include <QByteArray>
#include <cstdint>

// Unsigned LEB128, as the platform packs index-set ranges and attribute runs.
inline void appendLeb128(QByteArray& out, uint64_t v)
{
    do {
        char b = char(v & 0x7F);
        v >>= 7;
        if (v) b = char(b | 0x80);
        out.append(b);
    } while (v);
}

// Reads one number at pos; false when the bytes end early or it passes 64 bits.
inline bool readLeb128(const QByteArray& in, qsizetype& pos, uint64_t& v)
{
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (pos >= in.size()) return false;
        uint8_t b = uint8_t(in[pos++]);
        if (shift == 63 && (b & 0x7E)) return false;
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}
