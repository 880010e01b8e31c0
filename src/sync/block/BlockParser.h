#pragma once
#include "sync/block/SyncBlock.h"

#include <cstdint>

// Finds the next block in received bytes, which are untrusted: a header's
// length is checked against the largest block before anything waits for its
// payload, and a damaged marker or header only costs the marker's four bytes,
// so the search goes on at the next marker and loses no good block behind it.
struct BlockFind {
    enum class Kind {
        Wait,         // too few bytes yet; nothing consumed
        Skip,         // `consumed` bytes before a marker (or no marker at all) are not a block
        BadLength,    // a header whose length no block can have; its marker is consumed
        BadChecksum,  // the payload's sum differs from the header's; the marker is consumed
        Block,        // a whole block at the front: header, payload at offset 32
    };
    Kind kind = Kind::Wait;
    int64_t consumed = 0;  // bytes to drop from the front of the buffer
    SyncBlockHeader header;
};

// Looks at the front of the bytes. A block's `len` must be a positive multiple
// of the cipher's 8-byte block and the whole block at most SYNC_COMMAND_MAX.
BlockFind findBlock(const uint8_t* data, int64_t n);

// Whether a header's length is one a block can have.
bool plausibleLength(uint32_t len);
