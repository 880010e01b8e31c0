#include "core/container/ParallelDecrypt.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {
constexpr qsizetype minChunkBytes = 1 << 20;
}

CryptResult decryptParallel(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv, int type,
                            int maxThreads)
{
    const qsizetype block = cipherSizes(type).blockLength;
    const qsizetype n = cipher.size();
    int threads = maxThreads > 0 ? maxThreads : int(std::max(1u, std::thread::hardware_concurrency()));
    threads = int(std::min<qsizetype>(threads, n / minChunkBytes));
    if (threads <= 1 || n % block != 0 || iv.size() < block || key.size() < cipherSizes(type).keyLength)
        return cryptData(cipher, false, key, iv, type);

    const qsizetype blocks = n / block;
    std::vector<qsizetype> start(size_t(threads) + 1);
    for (int i = 0; i <= threads; ++i) start[size_t(i)] = blocks * i / threads * block;

    std::vector<CryptResult> parts(static_cast<size_t>(threads));
    auto work = [&](int i) {
        qsizetype a = start[size_t(i)], b = start[size_t(i) + 1];
        QByteArray chainIv = i == 0 ? iv.left(block) : cipher.mid(a - block, block);
        if (i == threads - 1) {
            parts[size_t(i)] = cryptData(cipher.mid(a), false, key, chainIv, type);
            return;
        }
        // A chunk in the middle has no padding of its own: one more block that
        // decrypts to a whole padding block (E(last cipher block XOR pad)) makes
        // it a complete CBC text whose padding check passes.
        QByteArray padIn(block, char(block));
        for (qsizetype k = 0; k < block; ++k) padIn[k] = char(padIn[k] ^ cipher[b - block + k]);
        CryptResult tail = cryptData(padIn, true, key, QByteArray(block, '\0'), type);
        if (!tail.ok()) {
            parts[size_t(i)] = std::move(tail);
            return;
        }
        QByteArray chunk = cipher.mid(a, b - a);
        chunk.append(tail.data.constData(), block);
        parts[size_t(i)] = cryptData(chunk, false, key, chainIv, type);
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(work, i);
    work(0);
    for (auto& t : pool) t.join();

    CryptResult r;
    qsizetype total = 0;
    for (auto& p : parts) {
        if (!p.ok()) {
            for (auto& q : parts) secureWipe(q.data);
            return {{}, p.error};
        }
        total += p.data.size();
    }
    r.data.resize(total);
    char* out = r.data.data();
    for (auto& p : parts) {
        std::memcpy(out, p.data.constData(), size_t(p.data.size()));
        out += p.data.size();
        secureWipe(p.data);
    }
    return r;
}
