/*
 * Encrypts content into sync blocks and decrypts payloads back. encode() pads, encrypts in place,
 * then computes checksum and digest over the encrypted bytes, so both can be checked without the
 * key. decrypt() works on a payload alone and leaves comparing the sums to its caller. The key
 * material is set up once in the constructor and is only read afterwards.
 */
#include "sync/block/BlockCodec.h"

#include "core/crypto/Crypt.h"
#include "core/crypto/DesBitslice.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {
constexpr int desBlock = 8;

void desEnc(const void* c, size_t n, uint8_t* d, const uint8_t* s) { des_encrypt(static_cast<const des_ctx*>(c), n, d, s); }
void desDec(const void* c, size_t n, uint8_t* d, const uint8_t* s) { des_decrypt(static_cast<const des_ctx*>(c), n, d, s); }

uint64_t load64(const uint8_t* p)
{
    uint64_t w;
    // Copying instead of casting permits any alignment of p.
    std::memcpy(&w, p, 8);
    return w;
}
} // namespace

// The raw key is kept beside the nettle schedule because the bitsliced decryption takes the key
// itself.
struct BlockCodec::Schedule {
    des_ctx des;
    uint8_t key[desBlock];
    uint8_t iv[desBlock];
};

BlockCodec::BlockCodec(const QByteArray& key, const QByteArray& iv) : s_(std::make_unique<Schedule>())
{
    assert(key.size() >= desBlock && iv.size() >= desBlock);
    // The return value only flags weak keys; the schedule is set all the same.
    des_set_key(&s_->des, reinterpret_cast<const uint8_t*>(key.constData()));
    std::memcpy(s_->key, key.constData(), desBlock);
    std::memcpy(s_->iv, iv.constData(), desBlock);
}

// Overwrites schedule, key and vector before their memory is released.
BlockCodec::~BlockCodec() { secureWipe(s_.get(), sizeof(Schedule)); }

uint32_t BlockCodec::checksum(const uint8_t* p, int64_t n)
{
    // Four 16-bit lanes of partial sums per word, folded before they can overflow
    // (128 words add at most 128 * 510 to a lane).
    constexpr uint64_t lanes = 0x00FF00FF00FF00FFull;
    const int64_t words = n / 8;
    uint32_t sum = 0;
    for (int64_t w0 = 0; w0 < words; w0 += 128) {
        const int64_t w1 = std::min<int64_t>(words, w0 + 128);
        uint64_t acc = 0;
        for (int64_t w = w0; w < w1; ++w) {
            const uint64_t x = load64(p + 8 * w);
            acc += (x & lanes) + ((x >> 8) & lanes);
        }
        // Adds neighbouring lanes into two 32-bit halves. For the bytes 1 to 8 the lanes hold 3,
        // 7, 11 and 15, the halves 10 and 26, and the sum grows by 36.
        acc = (acc & 0x0000FFFF0000FFFFull) + ((acc >> 16) & 0x0000FFFF0000FFFFull);
        sum += uint32_t(acc) + uint32_t(acc >> 32);
    }
    int64_t i = words * 8;
    for (; i < n; ++i) sum += p[i];
    return sum;
}

uint32_t BlockCodec::digest(const uint8_t* p, int64_t n)
{
    // The length enters the start value, so it influences the digest as well as the bytes do.
    uint64_t h = 0xCBF29CE484222325ull ^ uint64_t(n);
    int64_t i = 0;
    for (; n - i >= 8; i += 8) h = (h ^ load64(p + i)) * 0x100000001B3ull;
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    const uint32_t d = uint32_t(h);
    // Zero is mapped to 1 to keep the promise that a digest is never 0.
    return d ? d : 1;
}

QByteArray BlockCodec::encode(SyncBlockHeader header, const QByteArray& content, uint32_t* digestOut) const
{
    const int64_t n = content.size();
    // For example, 5 bytes get 3 of padding, 8 bytes get 8, and empty content becomes one block of
    // padding.
    const int64_t pad = desBlock - n % desBlock;  // 1..8: a whole block when n fits exactly
    const int64_t len = n + pad;
    QByteArray block(qsizetype(syncHeaderBytes + len), Qt::Uninitialized);
    uint8_t* payload = reinterpret_cast<uint8_t*>(block.data()) + syncHeaderBytes;
    if (n) std::memcpy(payload, content.constData(), size_t(n));
    std::memset(payload + n, int(pad), size_t(pad));
    uint8_t chain[desBlock];
    // CBC encryption advances the vector it is given, so it works on a copy and the stored one
    // stays unchanged.
    std::memcpy(chain, s_->iv, desBlock);
    cbc_encrypt(&s_->des, desEnc, desBlock, chain, size_t(len), payload, payload);

    header.marker = syncMarker;
    header.len = uint32_t(len);
    header.checksum = checksum(payload, len);
    writeSyncHeader(reinterpret_cast<uint8_t*>(block.data()), header);
    if (digestOut) *digestOut = digest(payload, len);
    return block;
}

std::optional<QByteArray> BlockCodec::decrypt(const uint8_t* payload, int64_t len) const
{
    // Padding adds at least one byte, so even empty content has a payload of 8 bytes and a length
    // of 0 is invalid.
    if (len <= 0 || len % desBlock != 0) return std::nullopt;
    QByteArray out(qsizetype(len), Qt::Uninitialized);
    uint8_t* o = reinterpret_cast<uint8_t*>(out.data());
    uint8_t chain[desBlock];
    std::memcpy(chain, s_->iv, desBlock);
    // As many blocks as fill the bitsliced kernels' batches, widest first; the rest block by block.
    size_t done = 0;
    const size_t blocks = size_t(len / desBlock);
    // The chain carries over from one step to the next, so the order of blocks must be kept. If
    // the kernels finish 64 of 70 blocks, cbc_decrypt continues with the last 6 at byte 512.
    for (const des::BitsliceKernel& k : des::bitsliceKernels())
        if (blocks - done >= k.batch && k.supported())
            done += desBitsliceCbcDecrypt(s_->key, chain, payload + done * desBlock, blocks - done, o + done * desBlock, k);
    if (done < blocks)
        cbc_decrypt(&s_->des, desDec, desBlock, chain, (blocks - done) * desBlock, o + done * desBlock,
                    payload + done * desBlock);
    const int pad = o[len - 1];
    bool good = pad >= 1 && pad <= desBlock;
    // With a last byte of 3, the last three bytes must all be 3. A last byte of 0 or above 8 skips
    // the loop and is rejected.
    for (int64_t i = len - (good ? pad : 0); good && i < len; ++i) good = o[i] == pad;
    if (!good) return std::nullopt;
    out.truncate(qsizetype(len - pad));
    return out;
}
