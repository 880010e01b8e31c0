/*
 * Converts the 64 header bytes to a struct and back, field by field at fixed offsets and
 * little-endian whatever the host. Parsing and storing mirror each other, so a changed offset has
 * to change in both. Neither computes nor checks the checksum: headerChecksum works on stored
 * bytes, so they must hold the other fields before it is asked.
 */
#include "core/container/DataFileHeader.h"

#include "core/container/ContainerFormat.h"

#include <QtEndian>
#include <cstring>

using namespace containerformat;

DataFileHeader DataFileHeader::fromBytes(const uint8_t* p)
{
    DataFileHeader h;
    h.type = qFromLittleEndian<uint32_t>(p);
    h.version = qFromLittleEndian<int32_t>(p + 4);
    h.zero8 = qFromLittleEndian<uint16_t>(p + 8);
    h.day = qFromLittleEndian<uint16_t>(p + 10);
    h.zero12 = qFromLittleEndian<uint32_t>(p + 12);
    h.reserved = qFromLittleEndian<uint32_t>(p + 16);
    for (int i = 0; i < 4; ++i) {
        // The entries start at 20, 28, 36 and 44; the last ends at 52, where the keyed byte
        // stands.
        const uint8_t* e = p + 20 + 8 * i;
        h.legacy[i].count = qFromLittleEndian<int32_t>(e);
        h.legacy[i].sortCode = qFromLittleEndian<int16_t>(e + 4);
        h.legacy[i].recordSize = qFromLittleEndian<uint16_t>(e + 6);
    }
    h.keyed = p[52];
    std::memcpy(h.zero53, p + 53, 7);
    h.checksum = qFromLittleEndian<uint32_t>(p + 60);
    return h;
}

void DataFileHeader::toBytes(uint8_t* p) const
{
    std::memset(p, 0, headerBytes);
    qToLittleEndian<uint32_t>(type, p);
    qToLittleEndian<int32_t>(version, p + 4);
    qToLittleEndian<uint16_t>(zero8, p + 8);
    qToLittleEndian<uint16_t>(day, p + 10);
    qToLittleEndian<uint32_t>(zero12, p + 12);
    qToLittleEndian<uint32_t>(reserved, p + 16);
    for (int i = 0; i < 4; ++i) {
        uint8_t* e = p + 20 + 8 * i;
        qToLittleEndian<int32_t>(legacy[i].count, e);
        qToLittleEndian<int16_t>(legacy[i].sortCode, e + 4);
        qToLittleEndian<uint16_t>(legacy[i].recordSize, e + 6);
    }
    p[52] = keyed;
    std::memcpy(p + 53, zero53, 7);
    qToLittleEndian<uint32_t>(checksum, p + 60);
}

uint32_t headerChecksum(const uint8_t* p)
{
    uint32_t sum = checksumSeed;
    // Fifteen words cover bytes 0 to 59, leaving out the checksum itself at 60. The addend falls
    // from +16 to +2, so a word's place counts too; the sum wraps at 32 bits.
    for (uint32_t i = 0; i < 15; ++i)
        sum += qFromLittleEndian<uint32_t>(p + 4 * i) ^ (checksumAddend + 16 - i);
    return sum;
}
