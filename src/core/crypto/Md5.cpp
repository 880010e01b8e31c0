#include "core/crypto/Md5.h"

#include <nettle/md5.h>

#include <cstring>

Md5Digest md5OfBytes(const void* p, std::size_t n)
{
    md5_ctx ctx;
    md5_init(&ctx);
    if (n) md5_update(&ctx, n, static_cast<const uint8_t*>(p));
    Md5Digest d;
    md5_digest(&ctx, MD5_DIGEST_SIZE, d.data());
    return d;
}

Md5Digest md5OfData(const QByteArray& data) { return md5OfBytes(data.constData(), size_t(data.size())); }

bool md5Differs(const void* p, std::size_t n, const uint8_t* stored)
{
    const Md5Digest d = md5OfBytes(p, n);
    return std::memcmp(d.data(), stored, d.size()) != 0;
}

bool md5Differs(const void* p, std::size_t n, const Md5Digest& stored) { return md5Differs(p, n, stored.data()); }
