#pragma once
#include "sync/block/SyncBlock.h"

#include <QByteArray>
#include <memory>
#include <optional>

// The payload's cipher and the block's sums. The content is encrypted with DES
// in CBC mode with PKCS#7 padding under the 8-byte sync key and the program's
// common 8-byte initialisation vector; the key schedule is made once.
class BlockCodec {
public:
    // The first 8 bytes of key and iv are used; shorter ones are a programming error.
    BlockCodec(const QByteArray& key, const QByteArray& iv);
    ~BlockCodec();
    BlockCodec(const BlockCodec&) = delete;
    BlockCodec& operator=(const BlockCodec&) = delete;

    // A whole block: the header (its marker, checksum and len are filled in)
    // followed by the encrypted content. digest (when given) receives the
    // payload's digest.
    QByteArray encode(SyncBlockHeader header, const QByteArray& content, uint32_t* digest = nullptr) const;

    // The content of a payload; nullopt when its length is not a whole number
    // of blocks or its padding is wrong (another key, damaged data).
    std::optional<QByteArray> decrypt(const uint8_t* payload, int64_t len) const;

    // The byte sum the header carries (modulo 2^32).
    static uint32_t checksum(const uint8_t* p, int64_t n);
    // A 32-bit digest of the payload, never 0: an acknowledgement echoes it,
    // so that it matches the very copy it answers.
    static uint32_t digest(const uint8_t* p, int64_t n);

private:
    struct Schedule;
    std::unique_ptr<Schedule> s_;
};
