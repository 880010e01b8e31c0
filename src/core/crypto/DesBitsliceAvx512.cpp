// The bitsliced DES kernel on 512-bit words, for processors with AVX-512 (chosen at run time):
// any function of three words is one instruction there.
#include "core/crypto/DesBitslice.h"
#include "core/crypto/DesTables.h"

#include <cstddef>
#include <cstdint>
#include <string.h>

#if defined(TAVOLIN_DES_X86)
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl")
#include "core/crypto/DesBitsliceKernel.h"

namespace {

struct TernaryWords {
    typedef uint64_t W __attribute__((vector_size(64)));
    static constexpr bool kTernary = true;
    static constexpr const uint8_t (&kOrder)[8][6] = kTernaryOrder;

    // Bit i of the immediate is the value for A B C = i (A the most significant).
    template <int Imm>
    [[gnu::always_inline]] static W ternary(W a, W b, W c)
    {
        return W(_mm512_ternarylogic_epi64(__m512i(a), __m512i(b), __m512i(c), Imm));
    }
    [[gnu::always_inline]] static W mux(W x, W lo, W hi) { return ternary<0xCA>(x, hi, lo); }
    [[gnu::always_inline]] static W xorIf(W x, W a, W d) { return ternary<0x6C>(x, a, d); }      // a ^ (x & d)
    [[gnu::always_inline]] static W xorUnless(W x, W a, W d) { return ternary<0xC6>(x, a, d); }  // a ^ (~x & d)

    // A function of nv <= 3 words as one instruction; with fewer words the last repeats.
    template <uint64_t T, int NV>
    [[gnu::always_inline]] static W lut3(const W* v)
    {
        constexpr int imm = [] {
            int m = 0;
            for (int i = 0; i < 8; ++i) m |= int((T >> (i >> (3 - NV))) & 1) << i;
            return m;
        }();
        return ternary<imm>(v[NV - 1], v[NV >= 2 ? NV - 2 : 0], v[0]);
    }
};

} // namespace

size_t des::cbcDecryptBatchesAvx512(const DecryptMasks& km, uint8_t* chain, const uint8_t* in, size_t blocks,
                                    uint8_t* out)
{
    return DesBitsliceKernel<TernaryWords>::run(km, chain, in, blocks, out);
}
#pragma GCC pop_options
#endif
