#pragma once
#include <QtEndian>
#include <cstddef>
#include <cstdint>

// The frame every message between two machines travels in: a 32-byte header
// of unsigned little-endian 32-bit fields, then `len` bytes of encrypted
// content. The field names are those of the protocol.
struct SyncBlockHeader {
    uint32_t marker = 0;      // syncMarker
    uint32_t bef = 0;         // the command; in an acknowledgement plus its result (low 4 bits)
    uint32_t recId = 0;       // the record's Link; 0 in status and ping blocks
    uint32_t changetime = 0;  // the record's change time, local seconds since 1904, low 32 bits
    uint32_t fileId = 0;      // "FileId" of the sending list's data file
    uint32_t sendtime = 0;    // local seconds since 1904 at sending, low 32 bits
    uint32_t checksum = 0;    // sum of the payload bytes as they travel, modulo 2^32
    uint32_t len = 0;         // payload length in bytes
};
static_assert(sizeof(SyncBlockHeader) == 32);
static_assert(offsetof(SyncBlockHeader, bef) == 4);
static_assert(offsetof(SyncBlockHeader, recId) == 8);
static_assert(offsetof(SyncBlockHeader, changetime) == 12);
static_assert(offsetof(SyncBlockHeader, fileId) == 16);
static_assert(offsetof(SyncBlockHeader, sendtime) == 20);
static_assert(offsetof(SyncBlockHeader, checksum) == 24);
static_assert(offsetof(SyncBlockHeader, len) == 28);

constexpr int syncHeaderBytes = 32;
// On the wire AB 74 4A D6.
constexpr uint32_t syncMarker = 0xD64A74AB;
constexpr uint8_t STARTFL1 = 0xAB, STARTFL2 = 0x74, STARTFL3 = 0x4A, STARTFL4 = 0xD6;

// Capacity of each buffer of a connection.
constexpr int64_t SYNC_BUFFER_MAX = 5'000'000;
// Most bytes read per input event.
constexpr int64_t SYNC_READ_CHUNK = 100'000;
// Largest block (header and payload) sent or accepted.
constexpr int64_t SYNC_COMMAND_MAX = 2'000'000;

// The header as the wire carries it, and back.
inline void writeSyncHeader(uint8_t* out, const SyncBlockHeader& h)
{
    const uint32_t f[8] = {h.marker, h.bef, h.recId, h.changetime, h.fileId, h.sendtime, h.checksum, h.len};
    for (int i = 0; i < 8; ++i) qToLittleEndian<uint32_t>(f[i], out + 4 * i);
}

inline SyncBlockHeader readSyncHeader(const uint8_t* in)
{
    SyncBlockHeader h;
    uint32_t* f[8] = {&h.marker, &h.bef, &h.recId, &h.changetime, &h.fileId, &h.sendtime, &h.checksum, &h.len};
    for (int i = 0; i < 8; ++i) *f[i] = qFromLittleEndian<uint32_t>(in + 4 * i);
    return h;
}
