#include "core/container/ParallelDecrypt.h"

#include "core/container/Md5Follower.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

CryptError decryptParallelInto(const uint8_t* cipher, int64_t n, const QByteArray& key, const QByteArray& iv,
                               int type, uint8_t* dest, int64_t destCapacity, int64_t* plainLength, int maxThreads,
                               Md5Digest* digest)
{
    if (!digest) return decryptParallelInto(cipher, n, key, iv, type, dest, destCapacity, plainLength, maxThreads,
                                            static_cast<Md5Follower*>(nullptr));
    Md5Follower follower(dest);
    const CryptError e = decryptParallelInto(cipher, n, key, iv, type, dest, destCapacity, plainLength, maxThreads,
                                             &follower);
    if (e == CryptError::None) *digest = follower.digest(*plainLength);
    return e;
}

CryptError decryptParallelInto(const uint8_t* cipher, int64_t n, const QByteArray& key, const QByteArray& iv,
                               int type, uint8_t* dest, int64_t destCapacity, int64_t* plainLength, int maxThreads,
                               Md5Follower* follower, const std::function<bool(int64_t)>& arrived)
{
    *plainLength = 0;
    auto there = [&arrived](int64_t k) { return !arrived || arrived(k); };
    const int64_t block = cipherSizes(type).blockLength;
    const ParallelDecryptSizes sizes = Sizes<ParallelDecryptSizes>::current();
    int threads = maxThreads > 0 ? maxThreads : int(std::max(1u, std::thread::hardware_concurrency()));
    threads = int(std::clamp<int64_t>(n / sizes.minChunk, 1, threads));
    if (n == 0 || n % block != 0 || iv.size() < block || key.size() < cipherSizes(type).keyLength) {
        // Refused as the sequential decryption refuses it.
        if (key.size() < cipherSizes(type).keyLength) return CryptError::KeyTooShort;
        if (iv.size() < block) return CryptError::IvTooShort;
        return CryptError::BadLength;
    }

    // Pieces in the order of the text, taken by the threads one after the
    // other, so that the digest can follow them while the rest is decrypted.
    // Each decrypts straight into dest: its chain starts at the cipher block before it.
    const int64_t blocks = n / block;
    const int64_t pieceBlocks = std::max<int64_t>(1, sizes.piece / block);
    const int64_t pieces = (blocks + pieceBlocks - 1) / pieceBlocks;
    auto startOf = [&](int64_t i) { return std::min(i * pieceBlocks, blocks) * block; };
    // Every piece but the last fills its own place; the last one ends at most
    // one padding block short of n.
    if (startOf(pieces - 1) > destCapacity) return CryptError::TooLarge;

    const uint8_t* const textIv = reinterpret_cast<const uint8_t*>(iv.constData());
    std::vector<std::atomic<uint8_t>> state(static_cast<size_t>(pieces));  // 0 to do, 1 done, 2 failed
    std::atomic<int64_t> next{0};
    std::atomic<bool> failed{false};
    std::atomic<int> firstError{int(CryptError::None)};
    std::mutex m;
    // In place, a piece's chain block is the last cipher block of the piece
    // before, which that piece overwrites: each piece keeps its last cipher
    // block for the next before it decrypts, and the next waits for it.
    const bool inPlace = dest == cipher;
    std::vector<std::array<uint8_t, 16>> kept(inPlace ? static_cast<size_t>(pieces) : 0);
    std::vector<uint8_t> keptReady(kept.size());  // under m
    std::condition_variable keptCv;
    auto chainOf = [&](int64_t i, const uint8_t** chain) {
        if (i + 1 < pieces) {
            std::memcpy(kept[size_t(i)].data(), cipher + startOf(i + 1) - block, size_t(block));
            std::lock_guard lock(m);
            keptReady[size_t(i)] = 1;
            keptCv.notify_all();
        }
        if (i == 0) return true;
        std::unique_lock lock(m);
        // A piece that was taken but not decrypted after a failure keeps nothing.
        keptCv.wait(lock, [&] { return keptReady[size_t(i - 1)] || failed.load(); });
        *chain = kept[size_t(i - 1)].data();
        return keptReady[size_t(i - 1)] != 0;
    };
    int64_t plainEnd = 0;
    auto decryptPiece = [&](int64_t i) {
        const int64_t a = startOf(i), b = startOf(i + 1);
        const uint8_t* chain = i == 0 ? textIv : cipher + a - block;
        if (inPlace && !chainOf(i, &chain)) return CryptError::BadLength;  // another piece failed first
        if (i < pieces - 1) return cbcDecryptBlocks(key, chain, type, cipher + a, size_t(b - a), dest + a);
        // The last block holds the padding: checked before anything of this piece lands in dest.
        uint8_t tail[16];
        const int64_t lastAt = b - block;
        CryptError e = cbcDecryptBlocks(key, lastAt > a ? cipher + lastAt - block : chain, type, cipher + lastAt,
                                        size_t(block), tail);
        if (e != CryptError::None) return e;
        const int pad = tail[block - 1];
        bool good = pad >= 1 && pad <= block;
        for (int64_t k = block - (good ? pad : 0); good && k < block; ++k) good = tail[k] == pad;
        if (!good) e = CryptError::BadPadding;
        else if (b - pad > destCapacity) e = CryptError::TooLarge;
        if (e == CryptError::None) e = cbcDecryptBlocks(key, chain, type, cipher + a, size_t(lastAt - a), dest + a);
        if (e == CryptError::None) {
            std::memcpy(dest + lastAt, tail, size_t(block - pad));
            plainEnd = b - pad;
        }
        secureWipe(tail, sizeof tail);
        return e;
    };
    // The pieces before the last that are done, from the front: final in dest.
    int64_t front = 0;
    auto work = [&] {
        for (int64_t i = next.fetch_add(1); i < pieces && !failed.load(); i = next.fetch_add(1)) {
            const CryptError e = there(startOf(i + 1)) ? decryptPiece(i) : CryptError::BadLength;
            std::lock_guard lock(m);
            state[size_t(i)] = e == CryptError::None ? 1 : 2;
            if (e != CryptError::None && !failed.exchange(true)) {
                firstError = int(e);
                keptCv.notify_all();
            }
            const int64_t before = front;
            while (front < pieces - 1 && state[size_t(front)] == 1) ++front;
            if (follower && front != before) follower->advance(startOf(front));
        }
    };
    {
        // A piece nobody took is decrypted here.
        std::vector<std::jthread> pool;
        pool.reserve(size_t(threads));
        for (int i = 1; i < threads; ++i) {
            try {
                pool.emplace_back(work);
            } catch (const std::system_error&) {
                break;
            }
        }
        work();
    }  // every worker is joined here, before anything is reported

    if (failed.load()) return CryptError(firstError.load());
    *plainLength = plainEnd;
    if (follower) follower->advance(*plainLength);
    return CryptError::None;
}

CryptResult decryptParallel(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv, int type,
                            int maxThreads)
{
    CryptResult r;
    r.data.resize(cipher.size());
    int64_t length = 0;
    r.error = decryptParallelInto(reinterpret_cast<const uint8_t*>(cipher.constData()), cipher.size(), key, iv, type,
                                  reinterpret_cast<uint8_t*>(r.data.data()), r.data.size(), &length, maxThreads);
    if (r.error == CryptError::None)
        r.data.truncate(qsizetype(length));
    else
        secureWipe(r.data);
    return r;
}
