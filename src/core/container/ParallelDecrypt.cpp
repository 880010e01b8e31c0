#include "core/container/ParallelDecrypt.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace {
constexpr int64_t minChunkBytes = 1 << 20;

QByteArray rawBytes(const uint8_t* p, int64_t n)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(p), qsizetype(n));
}
} // namespace

CryptError decryptParallelInto(const uint8_t* cipher, int64_t n, const QByteArray& key, const QByteArray& iv,
                               int type, uint8_t* dest, int64_t destCapacity, int64_t* plainLength, int maxThreads)
{
    *plainLength = 0;
    const int64_t block = cipherSizes(type).blockLength;
    int threads = maxThreads > 0 ? maxThreads : int(std::max(1u, std::thread::hardware_concurrency()));
    threads = int(std::min<int64_t>(threads, n / minChunkBytes));
    if (threads <= 1 || n % block != 0 || iv.size() < block || key.size() < cipherSizes(type).keyLength) {
        CryptResult r = cryptData(rawBytes(cipher, n), false, key, iv, type);
        if (!r.ok()) return r.error;
        if (r.data.size() > destCapacity) {
            secureWipe(r.data);
            return CryptError::TooLarge;
        }
        std::memcpy(dest, r.data.constData(), size_t(r.data.size()));
        *plainLength = r.data.size();
        secureWipe(r.data);
        return CryptError::None;
    }

    const int64_t blocks = n / block;
    std::vector<int64_t> start(static_cast<size_t>(threads) + 1);
    for (int i = 0; i <= threads; ++i) start[size_t(i)] = blocks * i / threads * block;
    // Every chunk but the last fills its own place; the last one ends at most
    // one padding block short of n.
    if (start[size_t(threads) - 1] > destCapacity) return CryptError::TooLarge;

    std::vector<CryptError> errors(static_cast<size_t>(threads), CryptError::None);
    QByteArray last;
    auto work = [&](int i) {
        const int64_t a = start[size_t(i)], b = start[size_t(i) + 1];
        QByteArray chainIv = i == 0 ? iv.left(int(block)) : rawBytes(cipher + a - block, block);
        if (i == threads - 1) {
            CryptResult r = cryptData(rawBytes(cipher + a, b - a), false, key, chainIv, type);
            errors[size_t(i)] = r.error;
            last = std::move(r.data);
            return;
        }
        // A chunk in the middle has no padding of its own: one more block that
        // decrypts to a whole padding block, E(last cipher block XOR padding),
        // makes it a complete CBC text whose padding check passes.
        QByteArray padIn(static_cast<qsizetype>(block), static_cast<char>(block));
        for (int64_t k = 0; k < block; ++k) padIn[qsizetype(k)] = char(uint8_t(block) ^ cipher[b - block + k]);
        CryptResult tail = cryptData(padIn, true, key, QByteArray(int(block), '\0'), type);
        if (!tail.ok()) {
            errors[size_t(i)] = tail.error;
            return;
        }
        QByteArray chunk(qsizetype(b - a + block), Qt::Uninitialized);
        std::memcpy(chunk.data(), cipher + a, size_t(b - a));
        std::memcpy(chunk.data() + (b - a), tail.data.constData(), size_t(block));
        CryptResult r = cryptData(chunk, false, key, chainIv, type);
        errors[size_t(i)] = r.error;
        if (r.ok()) std::memcpy(dest + a, r.data.constData(), size_t(b - a));
        secureWipe(r.data);
    };
    {
        // A chunk whose thread cannot start is decrypted here, after the own one.
        std::vector<std::jthread> pool;
        pool.reserve(size_t(threads));
        std::vector<int> serial;
        for (int i = 1; i < threads; ++i) {
            try {
                pool.emplace_back(work, i);
            } catch (const std::system_error&) {
                serial.push_back(i);
            }
        }
        work(0);
        for (int i : serial) work(i);
    }  // every worker is joined here, before anything is reported

    for (CryptError e : errors) {
        if (e != CryptError::None) {
            secureWipe(last);
            return e;
        }
    }
    const int64_t a = start[size_t(threads) - 1];
    if (a + last.size() > destCapacity) {
        secureWipe(last);
        return CryptError::TooLarge;
    }
    std::memcpy(dest + a, last.constData(), size_t(last.size()));
    *plainLength = a + last.size();
    secureWipe(last);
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
