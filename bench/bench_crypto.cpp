// Throughput of the ciphers behind cryptAll on 16 MB, the size class of a large data file.
#include "core/crypto/Crypt.h"
#include "core/crypto/DesBitslice.h"
#include "core/crypto/Md5.h"
#include "core/crypto/Md5Compress.h"

#include <benchmark/benchmark.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>

namespace {

// Measures DES and AES-128 in CBC through cryptData, then DES decryption and MD5 one layer lower,
// where the project's kernels stand beside nettle's routines. Input is the same generated buffer
// throughout, made before the timed loop, so only the cipher or digest call is measured. Each
// benchmark reports iterations times 16 MB as its bytes, which the library turns into a rate
// comparable across all of them. The size is a multiple of 8 and of 16, so it divides into whole
// DES and AES blocks.
constexpr qsizetype size16MB = 16 * 1024 * 1024;
const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
const QByteArray iv = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");

QByteArray plainData()
{
    QByteArray d(size16MB, '\0');
    // The cast keeps the low byte. The product alone would repeat every 256 bytes; the shift adds
    // 1 every 512, so byte 0 is 0 but byte 512 is 1.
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
    // Encrypted once with the same key, iv and type that the loop decrypts with, so the encryption
    // is not timed.
    const QByteArray cipher = cryptData(plainData(), true, key, iv, type).data;
    for (auto _ : state) {
        CryptResult r = cryptData(cipher, false, key, iv, type);
        // Marks the run as failed, so that the speed of a failed call is not taken for a result.
        if (!r.ok()) state.SkipWithError("decryption failed");
        benchmark::DoNotOptimize(r.data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size16MB);
}

void BM_DesCbcEncrypt(benchmark::State& s) { encrypt(s, CRYPT_DES); }
void BM_DesCbcDecrypt(benchmark::State& s) { decrypt(s, CRYPT_DES); }
void BM_Aes128CbcEncrypt(benchmark::State& s) { encrypt(s, CRYPT_AES); }
void BM_Aes128CbcDecrypt(benchmark::State& s) { decrypt(s, CRYPT_AES); }

// DES-CBC decryption of whole blocks in place, without cryptData's copy: nettle's table cipher
// beside each bitsliced kernel (Arg: its place in bitsliceKernels()) on one core.
void desDecrypt(const void* c, size_t n, uint8_t* d, const uint8_t* s)
{
    // Fits des_decrypt to the untyped context that cbc_decrypt passes on; the cast holds only
    // while the caller hands in a des_ctx.
    des_decrypt(static_cast<const des_ctx*>(c), n, d, s);
}

void BM_NettleDesCbcDecryptBlocks(benchmark::State& state)
{
    QByteArray data = plainData();
    des_ctx ctx;
    // nettle reads 8 bytes here, the first half of the 16-byte key.
    des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.constData()));
    auto* p = reinterpret_cast<uint8_t*>(data.data());
    for (auto _ : state) {
        // cbc_decrypt leaves the last cipher block in the chain, so each iteration starts with a
        // fresh one.
        uint8_t chain[8] = {};
        // Source and destination are the same buffer: from the second iteration on, the input is
        // the previous output. Only speed matters here, so the result is not checked.
        cbc_decrypt(&ctx, desDecrypt, 8, chain, size_t(size16MB), p, p);
        benchmark::DoNotOptimize(p);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size16MB);
}

void BM_DesBitsliceKernel(benchmark::State& state)
{
    const auto kernels = des::bitsliceKernels();
    // The index is checked before the list is accessed, and processor support before the kernel
    // runs.
    if (size_t(state.range(0)) >= kernels.size()) return state.SkipWithError("no such kernel");
    const des::BitsliceKernel& kernel = kernels[size_t(state.range(0))];
    if (!kernel.supported()) return state.SkipWithError("not supported by this processor");
    state.SetLabel(kernel.name);
    QByteArray data = plainData();
    auto* p = reinterpret_cast<uint8_t*>(data.data());
    const auto* k = reinterpret_cast<const uint8_t*>(key.constData());
    for (auto _ : state) {
        uint8_t chain[8] = {};
        // The length counts blocks, not bytes as in nettle's call: 16,777,216 / 8 = 2,097,152.
        benchmark::DoNotOptimize(desBitsliceCbcDecrypt(k, chain, p, size_t(size16MB) / 8, p, kernel));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size16MB);
}

void BM_Md5(benchmark::State& state)
{
    const QByteArray plain = plainData();
    for (auto _ : state) benchmark::DoNotOptimize(md5OfData(plain));
    state.SetBytesProcessed(int64_t(state.iterations()) * size16MB);
}

// The digest's one chain through each compression kernel (Arg: its place in
// md5::compressKernels()), and nettle's md5_update as it was used before.
void BM_Md5Kernel(benchmark::State& state)
{
    const auto kernels = md5::compressKernels();
    if (size_t(state.range(0)) >= kernels.size()) return state.SkipWithError("no such kernel");
    const md5::CompressKernel& kernel = kernels[size_t(state.range(0))];
    state.SetLabel(kernel.name);
    const QByteArray plain = plainData();
    for (auto _ : state) {
        // A new stream per iteration, so each digest covers exactly one pass over the buffer.
        Md5Stream s(kernel);
        s.update(plain.constData(), size_t(plain.size()));
        benchmark::DoNotOptimize(s.digest());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size16MB);
}

void BM_NettleMd5(benchmark::State& state)
{
    const QByteArray plain = plainData();
    for (auto _ : state) {
        md5_ctx ctx;
        md5_init(&ctx);
        md5_update(&ctx, size_t(plain.size()), reinterpret_cast<const uint8_t*>(plain.constData()));
        uint8_t d[MD5_DIGEST_SIZE];
        md5_digest(&ctx, sizeof d, d);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size16MB);
}

BENCHMARK(BM_DesCbcEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesCbcDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aes128CbcEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aes128CbcDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NettleDesCbcDecryptBlocks)->Unit(benchmark::kMillisecond);
// Runs indices 0, 1 and 2; an index past the list ends as skipped. A fourth kernel would need a
// wider range.
BENCHMARK(BM_DesBitsliceKernel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5Kernel)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NettleMd5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
