#pragma once
#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>

// MD5 digests: the check of decrypted data-file blocks and the "record changed?"
// test of edit dialogs. Not a protection against deliberate changes.
using Md5Digest = std::array<uint8_t, 16>;

Md5Digest md5OfData(const QByteArray& data);
Md5Digest md5OfBytes(const void* p, std::size_t n);
// Whether the digest of the bytes differs from the 16 stored bytes.
bool md5Differs(const void* p, std::size_t n, const uint8_t* stored);
bool md5Differs(const void* p, std::size_t n, const Md5Digest& stored);

// The digest of bytes handed over in pieces.
class Md5Stream {
public:
    Md5Stream();
    ~Md5Stream();
    void update(const void* p, std::size_t n);
    Md5Digest digest();

private:
    struct State;
    State* s_;
};

inline QByteArray md5Bytes(const Md5Digest& d)
{
    return QByteArray(reinterpret_cast<const char*>(d.data()), qsizetype(d.size()));
}
