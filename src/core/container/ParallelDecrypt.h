#pragma once
#include "core/crypto/Crypt.h"
#include "core/crypto/Md5.h"
#include "core/state/Sizes.h"

class Md5Follower;

#include <QByteArray>
#include <cstdint>
#include <functional>

// CBC decryption spread over several threads: each block needs only its own
// cipher text and the one before, so the text is cut into chunks that decrypt
// independently. No messages, no protocol. maxThreads 0 uses the machine's cores.

// How a text is cut (Sizes<ParallelDecryptSizes>): a thread for every
// minChunk bytes, the text taken in pieces of piece bytes (a multiple of
// every cipher's block length).
struct ParallelDecryptSizes {
    int64_t minChunk = int64_t(1) << 20;
    int64_t piece = int64_t(2) << 20;
};

// The same result as cryptData(decrypt).
CryptResult decryptParallel(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv, int type,
                            int maxThreads = 0);

// Decrypts n bytes straight into dest, which has room for destCapacity bytes;
// the plain length goes to plainLength. Nothing is written beyond destCapacity:
// a text whose plain length could exceed it is refused (TooLarge). dest may be
// cipher itself (decrypted in place; then the text is lost also when it fails). With digest,
// the MD5 digest of the plain bytes is made while the rest is decrypted.
CryptError decryptParallelInto(const uint8_t* cipher, int64_t n, const QByteArray& key, const QByteArray& iv,
                               int type, uint8_t* dest, int64_t destCapacity, int64_t* plainLength,
                               int maxThreads = 0, Md5Digest* digest = nullptr);
// The same, handing the plain bytes to follower as they become final (dest
// from its start), so that its digest can go on after the decryption. With
// arrived, the cipher text is still being read: arrived(k) waits until its
// first k bytes are there and is false when they will not come (BadLength).
CryptError decryptParallelInto(const uint8_t* cipher, int64_t n, const QByteArray& key, const QByteArray& iv,
                               int type, uint8_t* dest, int64_t destCapacity, int64_t* plainLength, int maxThreads,
                               Md5Follower* follower, const std::function<bool(int64_t)>& arrived = {});
