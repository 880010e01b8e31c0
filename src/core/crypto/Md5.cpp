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

struct Md5Stream::State {
    md5_ctx ctx;
};

Md5Stream::Md5Stream() : s_(new State)
{
    md5_init(&s_->ctx);
}

Md5Stream::~Md5Stream() { delete s_; }

void Md5Stream::update(const void* p, std::size_t n)
{
    if (n) md5_update(&s_->ctx, n, static_cast<const uint8_t*>(p));
}

Md5Digest Md5Stream::digest()
{
    Md5Digest d;
    md5_digest(&s_->ctx, MD5_DIGEST_SIZE, d.data());
    return d;
}

Md5Digest md5OfData(const QByteArray& data) { return md5OfBytes(data.constData(), size_t(data.size())); }

bool md5Differs(const void* p, std::size_t n, const uint8_t* stored)
{
    const Md5Digest d = md5OfBytes(p, n);
    return std::memcmp(d.data(), stored, d.size()) != 0;
}

bool md5Differs(const void* p, std::size_t n, const Md5Digest& stored) { return md5Differs(p, n, stored.data()); }
