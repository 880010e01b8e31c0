#include "core/container/ParallelDecrypt.h"

#include "core/container/Md5Follower.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
constexpr int64_t minChunkBytes = 1 << 20;
constexpr int64_t pieceBytes = 2 << 20;

QByteArray rawBytes(const uint8_t* p, int64_t n)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(p), qsizetype(n));
}
} // namespace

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
    int threads = maxThreads > 0 ? maxThreads : int(std::max(1u, std::thread::hardware_concurrency()));
    threads = int(std::min<int64_t>(threads, n / minChunkBytes));
    if (threads <= 1 || n % block != 0 || iv.size() < block || key.size() < cipherSizes(type).keyLength) {
        if (!there(n)) return CryptError::BadLength;
        CryptResult r = cryptData(rawBytes(cipher, n), false, key, iv, type);
        if (!r.ok()) return r.error;
        if (r.data.size() > destCapacity) {
            secureWipe(r.data);
            return CryptError::TooLarge;
        }
        std::memcpy(dest, r.data.constData(), size_t(r.data.size()));
        *plainLength = r.data.size();
        if (follower) follower->advance(*plainLength);
        secureWipe(r.data);
        return CryptError::None;
    }

    // Pieces in the order of the text, taken by the threads one after the
    // other, so that the digest can follow them while the rest is decrypted.
    const int64_t blocks = n / block;
    const int64_t pieceBlocks = std::max<int64_t>(1, pieceBytes / block);
    const int64_t pieces = (blocks + pieceBlocks - 1) / pieceBlocks;
    auto startOf = [&](int64_t i) { return std::min(i * pieceBlocks, blocks) * block; };
    // Every piece but the last fills its own place; the last one ends at most
    // one padding block short of n.
    if (startOf(pieces - 1) > destCapacity) return CryptError::TooLarge;

    std::vector<std::atomic<uint8_t>> state(static_cast<size_t>(pieces));  // 0 to do, 1 done, 2 failed
    std::atomic<int64_t> next{0};
    std::atomic<bool> failed{false};
    std::atomic<int> firstError{int(CryptError::None)};
    std::mutex m;
    QByteArray last;
    auto decryptPiece = [&](int64_t i) {
        const int64_t a = startOf(i), b = startOf(i + 1);
        QByteArray chainIv = i == 0 ? iv.left(int(block)) : rawBytes(cipher + a - block, block);
        if (i == pieces - 1) {
            CryptResult r = cryptData(rawBytes(cipher + a, b - a), false, key, chainIv, type);
            last = std::move(r.data);
            return r.error;
        }
        // A piece in the middle has no padding of its own: one more block that
        // decrypts to a whole padding block, E(last cipher block XOR padding),
        // makes it a complete CBC text whose padding check passes.
        QByteArray padIn(static_cast<qsizetype>(block), static_cast<char>(block));
        for (int64_t k = 0; k < block; ++k) padIn[qsizetype(k)] = char(uint8_t(block) ^ cipher[b - block + k]);
        CryptResult tail = cryptData(padIn, true, key, QByteArray(int(block), '\0'), type);
        if (!tail.ok()) return tail.error;
        QByteArray piece(qsizetype(b - a + block), Qt::Uninitialized);
        std::memcpy(piece.data(), cipher + a, size_t(b - a));
        std::memcpy(piece.data() + (b - a), tail.data.constData(), size_t(block));
        CryptResult r = cryptData(piece, false, key, chainIv, type);
        if (r.ok()) std::memcpy(dest + a, r.data.constData(), size_t(b - a));
        secureWipe(r.data);
        return r.error;
    };
    // The pieces before the last that are done, from the front: final in dest.
    int64_t front = 0;
    auto work = [&] {
        for (int64_t i = next.fetch_add(1); i < pieces && !failed.load(); i = next.fetch_add(1)) {
            const CryptError e = there(startOf(i + 1)) ? decryptPiece(i) : CryptError::BadLength;
            std::lock_guard lock(m);
            state[size_t(i)] = e == CryptError::None ? 1 : 2;
            if (e != CryptError::None && !failed.exchange(true)) firstError = int(e);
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

    if (failed.load()) {
        secureWipe(last);
        return CryptError(firstError.load());
    }
    const int64_t a = startOf(pieces - 1);
    if (a + last.size() > destCapacity) {
        secureWipe(last);
        return CryptError::TooLarge;
    }
    std::memcpy(dest + a, last.constData(), size_t(last.size()));
    *plainLength = a + last.size();
    secureWipe(last);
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
