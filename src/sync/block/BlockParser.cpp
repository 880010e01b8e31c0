/*
 * Classifies the front of a receive buffer as a block, junk, a damaged header or too few bytes,
 * and keeps no state between calls. The caller drops `consumed` bytes and calls again until it
 * gets Wait. Each outcome other than Wait consumes at least one byte, so such a loop ends.
 */
#include "sync/block/BlockParser.h"

#include "sync/block/BlockCodec.h"

#include <cstring>

namespace {
constexpr uint8_t marker[4] = {STARTFL1, STARTFL2, STARTFL3, STARTFL4};

// The first place at or after `from` where the whole marker stands, or -1.
int64_t findMarker(const uint8_t* data, int64_t n, int64_t from)
{
    for (int64_t i = from; i + 4 <= n; ++i) {
        // The last place a whole marker can start is n - 4, so n - 3 - i bytes are searched.
        const void* hit = std::memchr(data + i, STARTFL1, size_t(n - 3 - i));
        if (!hit) return -1;
        i = static_cast<const uint8_t*>(hit) - data;
        if (std::memcmp(data + i, marker, 4) == 0) return i;
    }
    return -1;
}

// How many bytes at the end could be the start of a marker still arriving.
int64_t markerPrefixAtEnd(const uint8_t* data, int64_t n)
{
    // Bytes that end in AB 74 give k = 2 and stay in the buffer, so the next read can complete the
    // marker.
    for (int64_t k = std::min<int64_t>(3, n); k > 0; --k)
        if (std::memcmp(data + n - k, marker, size_t(k)) == 0) return k;
    return 0;
}
} // namespace

bool plausibleLength(uint32_t len)
{
    return len > 0 && len % 8 == 0 && int64_t(len) <= SYNC_COMMAND_MAX - syncHeaderBytes;
}

BlockFind findBlock(const uint8_t* data, int64_t n)
{
    BlockFind r;
    if (n < 4) return r;
    const int64_t p = findMarker(data, n, 0);
    if (p < 0) {
        r.consumed = n - markerPrefixAtEnd(data, n);
        r.kind = r.consumed > 0 ? BlockFind::Kind::Skip : BlockFind::Kind::Wait;
        return r;
    }
    if (p > 0) {
        r.kind = BlockFind::Kind::Skip;
        r.consumed = p;
        return r;
    }
    if (n < syncHeaderBytes) return r;
    r.header = readSyncHeader(data);
    if (!plausibleLength(r.header.len)) {
        r.kind = BlockFind::Kind::BadLength;
        r.consumed = 4;
        return r;
    }
    const int64_t total = syncHeaderBytes + int64_t(r.header.len);
    // Still Wait, but with the header filled in, so the caller can learn the length it waits for.
    if (n < total) return r;
    if (BlockCodec::checksum(data + syncHeaderBytes, r.header.len) != r.header.checksum) {
        r.kind = BlockFind::Kind::BadChecksum;
        r.consumed = 4;
        return r;
    }
    r.kind = BlockFind::Kind::Block;
    r.consumed = total;
    return r;
}
