// Throughput of the ciphers behind cryptAll on 16 MB, the size class of a large data file.
#include "core/crypto/Crypt.h"
#include "core/crypto/Md5.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype size16MB = 16 * 1024 * 1024;
const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
const QByteArray iv = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");

QByteArray plainData()
{
    QByteArray d(size16MB, '\0');
    for (qsizetype i = 0; i < d.size(); ++i) d[i] = char(i * 131 + (i >> 9));
    return d;
}

void encrypt(benchmark::State& state, int type)
{
    const QByteArray plain = plainData();
    for (auto _ : state) {
        CryptResult r = cryptData(plain, true, key, iv, type);
        benchmark::DoNotOptimize(r.data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size16MB);
}

void decrypt(benchmark::State& state, int type)
{
    const QByteArray cipher = cryptData(plainData(), true, key, iv, type).data;
    for (auto _ : state) {
        CryptResult r = cryptData(cipher, false, key, iv, type);
        if (!r.ok()) state.SkipWithError("decryption failed");
        benchmark::DoNotOptimize(r.data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size16MB);
}

void BM_DesCbcEncrypt(benchmark::State& s) { encrypt(s, CRYPT_DES); }
void BM_DesCbcDecrypt(benchmark::State& s) { decrypt(s, CRYPT_DES); }
void BM_Aes128CbcEncrypt(benchmark::State& s) { encrypt(s, CRYPT_AES); }
void BM_Aes128CbcDecrypt(benchmark::State& s) { decrypt(s, CRYPT_AES); }

void BM_Md5(benchmark::State& state)
{
    const QByteArray plain = plainData();
    for (auto _ : state) benchmark::DoNotOptimize(md5OfData(plain));
    state.SetBytesProcessed(int64_t(state.iterations()) * size16MB);
}

BENCHMARK(BM_DesCbcEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesCbcDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aes128CbcEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aes128CbcDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
