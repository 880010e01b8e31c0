/*
 * Computes MD5 digests over bytes that arrive in pieces of any size. Md5Stream passes whole
 * 64-byte blocks to a compression kernel and holds the rest in block_ until more bytes or digest()
 * complete it. The free functions run one stream over a single buffer.
 */
#include "core/crypto/Md5.h"

#include "core/crypto/Md5Compress.h"

#include <algorithm>
#include <cstring>

Md5Digest md5OfBytes(const void* p, std::size_t n)
{
    Md5Stream s;
    s.update(p, n);
    return s.digest();
}

Md5Stream::Md5Stream() : Md5Stream(md5::compressKernel()) {}

Md5Stream::Md5Stream(const md5::CompressKernel& kernel) : kernel_(&kernel) { restart(); }

void Md5Stream::restart()
{
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    length_ = 0;
}

void Md5Stream::update(const void* p, std::size_t n)
{
    // Returns before p is used, so an empty piece may come with a null pointer.
    if (n == 0) return;
    auto* in = static_cast<const uint8_t*>(p);
    const size_t waiting = size_t(length_ % 64);
    length_ += n;
    // Waiting bytes come first in the message, so their block is filled and folded before input is
    // read directly. With 50 waiting and 20 new bytes, 14 complete the block and 6 wait.
    if (waiting) {
        const size_t take = std::min(n, 64 - waiting);
        std::memcpy(block_ + waiting, in, take);
        if (waiting + take < 64) return;
        kernel_->run(state_, block_, 1);
        in += take;
        n -= take;
    }
    kernel_->run(state_, in, n / 64);
    if (n % 64) std::memcpy(block_, in + n / 64 * 64, n % 64);
}

Md5Digest Md5Stream::digest()
{
    // A one bit, zeros up to 8 bytes before a block's end, then the length in bits.
    const uint64_t bits = length_ * 8;
    size_t at = size_t(length_ % 64);
    block_[at++] = 0x80;
    // The length needs bytes 56 to 63. A 55-byte message gives at = 56 and fits one block; 60
    // bytes give 61, so a second block carries the length.
    if (at > 56) {
        std::memset(block_ + at, 0, 64 - at);
        kernel_->run(state_, block_, 1);
        at = 0;
    }
    std::memset(block_ + at, 0, 56 - at);
    // MD5 stores the length, and below the state words, lowest byte first.
    for (int i = 0; i < 8; ++i) block_[56 + i] = uint8_t(bits >> (8 * i));
    kernel_->run(state_, block_, 1);
    Md5Digest d;
    for (int i = 0; i < 16; ++i) d[size_t(i)] = uint8_t(state_[i / 4] >> (8 * (i % 4)));
    restart();
    return d;
}

Md5Digest md5OfData(const QByteArray& data) { return md5OfBytes(data.constData(), size_t(data.size())); }

bool md5Differs(const void* p, std::size_t n, const uint8_t* stored)
{
    const Md5Digest d = md5OfBytes(p, n);
    return std::memcmp(d.data(), stored, d.size()) != 0;
}

bool md5Differs(const void* p, std::size_t n, const Md5Digest& stored) { return md5Differs(p, n, stored.data()); }
