/*
 * Converts the table descriptor between its struct and 1024 stored bytes, with numbers
 * little-endian on every host. Both directions use the same offsets and must change together; p
 * must offer all 1024 bytes, as nothing checks it.
 */
#include "core/container/BlockDescriptor.h"

#include <QtEndian>
#include <cstring>

BlockDescriptor BlockDescriptor::fromBytes(const uint8_t* p)
{
    BlockDescriptor d;
    d.count = qFromLittleEndian<int32_t>(p);
    d.recordSize = qFromLittleEndian<int32_t>(p + 4);
    d.sortCode = qFromLittleEndian<int32_t>(p + 8);
    d.ascending = qFromLittleEndian<uint16_t>(p + 12);
    d.cipherType = p[14];
    d.zero15 = p[15];
    d.cipherLength = qFromLittleEndian<uint32_t>(p + 16);
    std::memcpy(d.md5, p + 20, 16);
    std::memcpy(d.iv, p + 36, 8);
    // The unused rest is carried along, so reading and writing back gives identical bytes.
    std::memcpy(d.zero44, p + 44, sizeof d.zero44);
    return d;
}

void BlockDescriptor::toBytes(uint8_t* p) const
{
    qToLittleEndian<int32_t>(count, p);
    qToLittleEndian<int32_t>(recordSize, p + 4);
    qToLittleEndian<int32_t>(sortCode, p + 8);
    qToLittleEndian<uint16_t>(ascending, p + 12);
    p[14] = cipherType;
    p[15] = zero15;
    qToLittleEndian<uint32_t>(cipherLength, p + 16);
    std::memcpy(p + 20, md5, 16);
    std::memcpy(p + 36, iv, 8);
    std::memcpy(p + 44, zero44, sizeof zero44);
}
