/*
 * Encrypts and decrypts in CBC mode with DES, Blowfish or AES-128 from nettle. cryptAll adds
 * messages and timing around cryptData, which pads and encrypts by itself but decrypts through
 * cbcDecryptBlocks; there DES takes a bitsliced route first. CbcEncryptor keeps the key schedule
 * and the chain between calls, so its pieces must come in text order, with finish last. Schedules,
 * chains and padded last blocks are overwritten after use.
 */
#include "core/crypto/Crypt.h"

#include "core/crypto/DesBitslice.h"

#include "core/state/Globals.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"

#include <nettle/aes.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstring>
#include <limits>
#include <string.h>

namespace {

// nettle's cipher functions take a typed context; CBC wants the generic signature.
void desEnc(const void* c, size_t n, uint8_t* d, const uint8_t* s) { des_encrypt(static_cast<const des_ctx*>(c), n, d, s); }
void desDec(const void* c, size_t n, uint8_t* d, const uint8_t* s) { des_decrypt(static_cast<const des_ctx*>(c), n, d, s); }
void bfEnc(const void* c, size_t n, uint8_t* d, const uint8_t* s) { blowfish_encrypt(static_cast<const blowfish_ctx*>(c), n, d, s); }
void bfDec(const void* c, size_t n, uint8_t* d, const uint8_t* s) { blowfish_decrypt(static_cast<const blowfish_ctx*>(c), n, d, s); }
void aesEnc(const void* c, size_t n, uint8_t* d, const uint8_t* s) { aes128_encrypt(static_cast<const aes128_ctx*>(c), n, d, s); }
void aesDec(const void* c, size_t n, uint8_t* d, const uint8_t* s) { aes128_decrypt(static_cast<const aes128_ctx*>(c), n, d, s); }

// Holds one schedule at a time. Every member starts at the address of the union, so a pointer to
// it serves any block function, and wiping sizeof the union covers whichever was set.
union CipherContext {
    des_ctx des;
    blowfish_ctx blowfish;
    aes128_ctx aes;
};

// Sets up the key schedule; returns the block function for the direction.
// The return values of des_set_key and blowfish_set_key only flag weak keys;
// the schedule is set all the same, and stored data may use such keys.
nettle_cipher_func* setupCipher(CipherContext& ctx, int type, bool encrypt, const uint8_t* key)
{
    switch (type) {
    case CRYPT_DES:
        des_set_key(&ctx.des, key);
        return encrypt ? desEnc : desDec;
    case CRYPT_BLOWFISH:
        blowfish_set_key(&ctx.blowfish, 8, key);
        return encrypt ? bfEnc : bfDec;
    // CRYPT_NO and unknown types land here just as they do in cipherSizes. The two must agree,
    // because callers check the key length with cipherSizes before the key is read here.
    default:
        // AES needs a different schedule for each direction, while DES and Blowfish use one
        // schedule for both.
        if (encrypt)
            aes128_set_encrypt_key(&ctx.aes, key);
        else
            aes128_set_decrypt_key(&ctx.aes, key);
        return encrypt ? aesEnc : aesDec;
    }
}

const char* directionName(bool encrypt) { return encrypt ? "Encrypt" : "Decyrpt"; }

} // namespace

CipherSizes cipherSizes(int type)
{
    if (type == CRYPT_DES || type == CRYPT_BLOWFISH) return {8, 8};
    return {16, 16};
}

void secureWipe(void* p, std::size_t n)
{
    // explicit_bzero is a memset the compiler may not drop, at memset's speed:
    // the plain text of a whole data file passes through here.
    if (n) explicit_bzero(p, n);
}

void secureWipe(QByteArray& bytes)
{
    // Meant for an array that shares its bytes with no other: data() detaches a shared one first,
    // and then only the new copy would be overwritten.
    if (!bytes.isEmpty()) secureWipe(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

CryptResult cryptData(const QByteArray& data, bool encrypt, const QByteArray& key, const QByteArray& iv,
                      int type)
{
    const CipherSizes sz = cipherSizes(type);
    const qsizetype block = sz.blockLength;
    if (key.size() < sz.keyLength) return {{}, CryptError::KeyTooShort};
    if (iv.size() < block) return {{}, CryptError::IvTooShort};
    const qsizetype n = data.size();
    // Keeps the padded length within int: padding adds at most one block, so the result stays at
    // least one block below the limit.
    if (encrypt && n > std::numeric_limits<int>::max() - 2 * block) return {{}, CryptError::TooLarge};
    // Padding makes even an empty text one block long, so no valid cipher text is empty; the
    // padding check below also reads out[n - 1].
    if (!encrypt && (n == 0 || n % block != 0)) return {{}, CryptError::BadLength};

    CryptResult r;
    if (encrypt) {
        CipherContext ctx;
        nettle_cipher_func* f = setupCipher(ctx, type, true, reinterpret_cast<const uint8_t*>(key.constData()));
        uint8_t chain[16];
        std::memcpy(chain, iv.constData(), size_t(block));
        const qsizetype pad = block - n % block;  // 1..block: a whole block when n fits exactly
        r.data.resize(n + pad);
        uint8_t* out = reinterpret_cast<uint8_t*>(r.data.data());
        if (n) std::memcpy(out, data.constData(), size_t(n));
        // Each padding byte holds the padding's length: with block 8, 13 bytes get three bytes of
        // 3, and 16 bytes get eight bytes of 8.
        std::memset(out + n, int(pad), size_t(pad));
        // Text and padding already lie together in out, so one call encrypts them in place.
        cbc_encrypt(&ctx, f, size_t(block), chain, size_t(r.data.size()), out, out);
        secureWipe(&ctx, sizeof ctx);
        secureWipe(chain, sizeof chain);
    } else {
        r.data.resize(n);
        uint8_t* out = reinterpret_cast<uint8_t*>(r.data.data());
        // The result needs no look: key length and block multiple, the two things it can refuse,
        // were tested above.
        cbcDecryptBlocks(key, reinterpret_cast<const uint8_t*>(iv.constData()), type,
                         reinterpret_cast<const uint8_t*>(data.constData()), size_t(n), out);
        const int pad = out[n - 1];
        bool good = pad >= 1 && pad <= block;
        // A last byte of 3 asks for 3 in each of the last three bytes. The start cannot fall below
        // 0, since pad is at most one block and n at least one.
        for (qsizetype i = n - (good ? pad : 0); good && i < n; ++i) good = out[i] == pad;
        if (!good) {
            // Bytes decrypted with a wrong key or from damaged data are wiped, so the caller gets
            // the error and an empty array.
            secureWipe(r.data);
            r.error = CryptError::BadPadding;
        } else {
            r.data.truncate(n - pad);
        }
    }
    return r;
}

CryptError cbcDecryptBlocks(const QByteArray& key, const uint8_t* iv, int type, const uint8_t* in, size_t n,
                            uint8_t* out)
{
    const CipherSizes sz = cipherSizes(type);
    if (key.size() < sz.keyLength) return CryptError::KeyTooShort;
    if (n % size_t(sz.blockLength) != 0) return CryptError::BadLength;
    if (n == 0) return CryptError::None;
    // A working copy, moved on as blocks are decrypted; iv itself stays unchanged and must have a
    // whole block to read.
    uint8_t chain[16];
    std::memcpy(chain, iv, size_t(sz.blockLength));
    if (type == CRYPT_DES) {
        // Bitsliced in whole batches; a rest of at least a quarter batch is cheaper as one more
        // batch padded with zeros than block by block.
        const uint8_t* k = reinterpret_cast<const uint8_t*>(key.constData());
        // The count comes back in blocks of 8 bytes. What is left continues with chain, which must
        // by then hold the last cipher block done.
        const size_t done = desBitsliceCbcDecrypt(k, chain, in, n / 8, out) * 8;
        in += done;
        out += done;
        n -= done;
        const size_t batch = des::bitsliceKernel().batch;
        // With a batch of 256, a rest of 64 blocks or more takes this way and 63 go to nettle. The
        // bound of 512 keeps a batch within last.
        if (n && n / 8 >= batch / 4 && batch <= 512) {
            uint8_t last[512 * 8] = {};
            std::memcpy(last, in, n);
            // The zero blocks behind the rest do not disturb it, as a CBC block depends only on
            // itself and the one before. Only the n real bytes are copied out.
            desBitsliceCbcDecrypt(k, chain, last, batch, last);
            std::memcpy(out, last, n);
            secureWipe(last, sizeof last);
            n = 0;
        }
        if (n == 0) {
            secureWipe(chain, sizeof chain);
            return CryptError::None;
        }
    }
    CipherContext ctx;
    nettle_cipher_func* f = setupCipher(ctx, type, false, reinterpret_cast<const uint8_t*>(key.constData()));
    // Serves Blowfish, AES and a short DES rest, for which chain carries on from the batches.
    cbc_decrypt(&ctx, f, size_t(sz.blockLength), chain, n, out, in);
    secureWipe(&ctx, sizeof ctx);
    secureWipe(chain, sizeof chain);
    return CryptError::None;
}

struct CbcEncryptor::State {
    CipherContext ctx;
    nettle_cipher_func* f = nullptr;
    uint8_t chain[16] = {};
    // Wipes the members where they lie; none has a destructor that would still need its value.
    ~State() { secureWipe(this, sizeof *this); }
};

// On an error s_ stays null and update writes nothing, so error() has to be looked at before any
// output is used.
CbcEncryptor::CbcEncryptor(const QByteArray& key, const QByteArray& iv, int type)
{
    const CipherSizes sz = cipherSizes(type);
    block_ = sz.blockLength;
    if (key.size() < sz.keyLength) {
        error_ = CryptError::KeyTooShort;
        return;
    }
    if (iv.size() < block_) {
        error_ = CryptError::IvTooShort;
        return;
    }
    s_ = std::make_unique<State>();
    s_->f = setupCipher(s_->ctx, type, true, reinterpret_cast<const uint8_t*>(key.constData()));
    std::memcpy(s_->chain, iv.constData(), size_t(block_));
}

// Defined here because unique_ptr needs the complete State to delete it.
CbcEncryptor::~CbcEncryptor() = default;

// n must be a multiple of the block length. The chain ends on the last cipher block written, which
// is how the next call joins on.
void CbcEncryptor::update(const uint8_t* in, size_t n, uint8_t* out)
{
    if (n == 0 || !s_) return;
    cbc_encrypt(&s_->ctx, s_->f, size_t(block_), s_->chain, n, out, in);
}

// With block 16, 20 bytes give one whole block, then 4 bytes with 12 of padding: 32 written. For
// 32 bytes the last block is all padding: 48 written.
size_t CbcEncryptor::finish(const uint8_t* in, size_t n, uint8_t* out)
{
    const size_t whole = n - n % size_t(block_);
    update(in, whole, out);
    uint8_t last[16];
    const size_t rest = n - whole;
    const size_t pad = size_t(block_) - rest;
    if (rest) std::memcpy(last, in + whole, rest);
    std::memset(last + rest, int(pad), pad);
    update(last, size_t(block_), out + whole);
    secureWipe(last, sizeof last);
    return whole + size_t(block_);
}

CryptAllResult cryptAll(const QByteArray& data, bool encrypt, const QByteArray& key, const QByteArray& iv, int type)
{
    CryptAllResult out;
    // A note does not stop the call: the data still come back, made with AES-128.
    if (type == CRYPT_NO)
        out.result.note(loc(QStringLiteral("cryptAll: type == CRYPT_NO")));
    else if (type != CRYPT_DES && type != CRYPT_BLOWFISH && type != CRYPT_AES)
        out.result.note(loc(QStringLiteral("Wrong crypt_type")));

    const int64_t start = g.debug ? msClock() : 0;
    CryptResult r = cryptData(data, encrypt, key, iv, type);
    if (g.debug)
        logMessage(fmt(QStringLiteral("%@: %ld %lld ms"), directionName(encrypt), int64_t(data.size()),
                       msClock() - start));
    // Whatever the CryptError was, the caller gets the same message and data stays unset. An empty
    // plain text is no failure: data is then set, to an empty array.
    if (!r.ok()) {
        out.result.fail(loc(QStringLiteral("cryptAll: cryptStatus != kCCSuccess")));
        return out;
    }
    out.data = std::move(r.data);
    return out;
}
