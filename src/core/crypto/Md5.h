#pragma once
#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>

// MD5 digests: the check of decrypted data-file blocks and the "record changed?"
// test of edit dialogs. Not a protection against deliberate changes.
using Md5Digest = std::array<uint8_t, 16>;

namespace md5 {
struct CompressKernel;
}

Md5Digest md5OfData(const QByteArray& data);
Md5Digest md5OfBytes(const void* p, std::size_t n);
// Whether the digest of the bytes differs from the 16 stored bytes.
bool md5Differs(const void* p, std::size_t n, const uint8_t* stored);
bool md5Differs(const void* p, std::size_t n, const Md5Digest& stored);

// The digest of bytes handed over in pieces.
class Md5Stream {
public:
    Md5Stream();
    // With a given compression kernel (md5::compressKernels()) instead of the fastest.
    explicit Md5Stream(const md5::CompressKernel& kernel);
    void update(const void* p, std::size_t n);
    // The digest of everything so far; the stream then starts over.
    Md5Digest digest();

private:
    void restart();

    const md5::CompressKernel* kernel_;
    uint32_t state_[4];
    uint64_t length_;  // bytes so far; the last length_ % 64 of them wait in block_
    uint8_t block_[64];
};

inline QByteArray md5Bytes(const Md5Digest& d)
{
    return QByteArray(reinterpret_cast<const char*>(d.data()), qsizetype(d.size()));
}
