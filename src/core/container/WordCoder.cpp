/*
 * Packs 16-bit words into a masked form in which long zero runs shrink to pairs, and unpacks it
 * again. encodeWords writes that form; decodeWords and scanWords walk it with the same branches,
 * one filling memory, the other only counting and summing. The sum in scanWords follows the
 * arithmetic of wordSum, so a change to the stored form has to reach both walks and keep the two
 * sums alike.
 */
#include "core/container/WordCoder.h"

#include "core/container/ContainerFormat.h"

#include <QtEndian>
#include <cstring>

using namespace containerformat;

namespace {
inline uint16_t wordAt(const uint8_t* p, int64_t i) { return qFromLittleEndian<uint16_t>(p + 2 * i); }
// Checks no bounds: encodeWords makes sure of more than 8 bytes of room before each step, and a
// step puts two words at most.
inline void put(uint8_t* out, int64_t& pos, uint16_t w)
{
    qToLittleEndian<uint16_t>(w, out + pos);
    pos += 2;
}
} // namespace

int64_t encodeWords(const uint8_t* plain, int64_t words, uint8_t* out, int64_t outCapacity)
{
    int64_t pos = 0;
    int64_t i = 0;
    while (i < words) {
        // With a capacity of 12, the third of three ordinary words finds pos at 4 and 8 bytes
        // left, so the answer is -1.
        if (outCapacity - pos <= 8) return -1;
        uint16_t w = wordAt(plain, i);
        if (w != 0) {
            if (w == escapedLiteral) {
                put(out, pos, escapeWord);
                put(out, pos, wordMask);
            } else {
                put(out, pos, uint16_t(w ^ wordMask));
            }
            ++i;
            continue;
        }
        // A pair takes 4 bytes, as much as two masked zeros, so only a third zero saves room.
        if (i + 2 < words && wordAt(plain, i + 1) == 0 && wordAt(plain, i + 2) == 0) {
            int64_t end = i + 3;
            int64_t limit = words - i > int64_t(maxZeroRun) ? i + int64_t(maxZeroRun) : words;
            while (end < limit && wordAt(plain, end) == 0) ++end;
            put(out, pos, escapeWord);
            put(out, pos, uint16_t(uint16_t(end - i) ^ wordMask));
            i = end;
            continue;
        }
        put(out, pos, wordMask);
        ++i;
    }
    return pos;
}

int64_t decodeWords(const uint8_t* enc, int64_t encBytes, uint8_t* dest, int64_t destWords)
{
    int64_t stored = encBytes / 2;
    int64_t produced = 0;
    // The walk goes on when dest is full, so that a pair cut off at the end still gives -1. An odd
    // last byte is ignored.
    for (int64_t k = 0; k < stored; ++k) {
        uint16_t v = wordAt(enc, k);
        if (v == escapeWord) {
            if (++k >= stored) return -1;
            uint16_t u = wordAt(enc, k);
            if (u == wordMask) {
                if (produced < destWords) qToLittleEndian<uint16_t>(escapedLiteral, dest + 2 * produced);
                ++produced;
                continue;
            }
            int64_t run = uint16_t(u ^ wordMask);
            if (run == 0) run = 1;
            int64_t room = destWords - produced;
            // With destWords 10, produced 8 and a run of 5, two words are cleared and produced
            // becomes 13. Without the test a negative room would turn into a huge size.
            if (room > 0) std::memset(dest + 2 * produced, 0, size_t(2 * (run < room ? run : room)));
            produced += run;
            continue;
        }
        if (produced < destWords) qToLittleEndian<uint16_t>(uint16_t(v ^ wordMask), dest + 2 * produced);
        ++produced;
    }
    return produced < destWords ? produced : destWords;
}

int64_t scanWords(const uint8_t* enc, int64_t encBytes, int64_t destWords, uint32_t* sum)
{
    const int64_t stored = encBytes / 2;
    const int64_t summed = destWords / 2 * 2;  // words that belong to whole 32-bit words
    int64_t produced = 0;
    uint32_t s = 0;
    auto add = [&](uint16_t w) {
        // An even word is the low half of its 32-bit word, an odd one the high half: 1 then 2 add
        // 0x20001.
        if (produced < summed) s += uint32_t(w) << (16 * (produced & 1));
        ++produced;
    };
    for (int64_t k = 0; k < stored; ++k) {
        const uint16_t v = wordAt(enc, k);
        if (v != escapeWord) {
            add(uint16_t(v ^ wordMask));
            continue;
        }
        if (++k >= stored) return -1;
        const uint16_t u = wordAt(enc, k);
        if (u == wordMask) {
            add(escapedLiteral);
            continue;
        }
        const int64_t run = uint16_t(u ^ wordMask);
        produced += run == 0 ? 1 : run;  // zero words add nothing to the sum
    }
    *sum = s;
    return produced < destWords ? produced : destWords;
}

uint32_t wordSum(const uint8_t* p, int64_t size)
{
    uint32_t sum = 0;
    int64_t n = size / 4;
    for (int64_t i = 0; i < n; ++i) sum += qFromLittleEndian<uint32_t>(p + 4 * i);
    return sum;
}
