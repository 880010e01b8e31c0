/*
 * Chooses a DES-CBC kernel for the processor at hand and drives it with a prepared key. Kernels
 * sit in one table with a test for processor support, and the first that passes becomes the
 * default. The decryption expands the key into masks, lets the kernel work through the whole
 * batches and then wipes its key material.
 */
#include "core/crypto/DesBitslice.h"

#include "core/crypto/DesBitsliceKernel.h"

namespace {

// 128-bit words exist on every target the compiler knows (SSE2 on x86-64).
using PlainKernel = DesBitsliceKernel<PlainWords<2>>;

bool always() { return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__; }  // blocks are loaded as little-endian words

#if defined(TAVOLIN_DES_X86)
bool hasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
}
bool hasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

// The order matters: bitsliceKernel() takes the first supported entry, so a wider kernel must
// stand before a narrower one.
const des::BitsliceKernel kernels[] = {
#if defined(TAVOLIN_DES_X86)
    {"avx512", 512, hasAvx512, des::cbcDecryptBatchesAvx512},
    {"avx2", 256, hasAvx2, des::cbcDecryptBatchesAvx2},
#endif
    {"plain", PlainKernel::kBatch, always, des::cbcDecryptBatchesPlain},
};

} // namespace

size_t des::cbcDecryptBatchesPlain(const DecryptMasks& km, uint8_t* chain, const uint8_t* in, size_t blocks,
                                   uint8_t* out)
{
    return PlainKernel::run(km, chain, in, blocks, out);
}

std::span<const des::BitsliceKernel> des::bitsliceKernels() { return kernels; }

const des::BitsliceKernel& des::bitsliceKernel()
{
    static const BitsliceKernel* const chosen = [] {
        for (const BitsliceKernel& k : kernels)
            if (k.supported()) return &k;
        return &kernels[std::size(kernels) - 1];
    }();
    return *chosen;
}

size_t desBitsliceCbcDecrypt(const uint8_t* key, uint8_t* chain, const uint8_t* in, size_t blocks, uint8_t* out,
                             const des::BitsliceKernel& kernel)
{
    // Leaves before any key is expanded, with chain and out untouched. With a batch of 512, 600
    // blocks give 512 decrypted and 88 left over.
    if (blocks < kernel.batch || !kernel.supported()) return 0;
    uint64_t k = 0;
    for (int i = 0; i < 8; ++i) k = k << 8 | key[i];
    auto ks = des::roundKeys(k);
    des::DecryptMasks km;
    // Each key bit is widened to a full word, so one XOR in the kernel applies it to 64 blocks per
    // lane; km[0] comes from ks[15].
    for (int r = 0; r < 16; ++r)
        for (int i = 0; i < 48; ++i) km[r][i] = ks[size_t(15 - r)][size_t(i)] ? ~uint64_t(0) : 0;
    const size_t done = kernel.run(km, chain, in, blocks, out);
    explicit_bzero(&k, sizeof k);
    explicit_bzero(ks.data(), sizeof ks);
    explicit_bzero(km, sizeof km);
    return done;
}
