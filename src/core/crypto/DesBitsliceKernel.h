#pragma once
// The bitsliced DES-CBC decryption, written once over a word type and
// compiled per instruction set (DesBitslice*.cpp). Everything here has
// internal linkage: each file that includes it gets its own copy, built with
// that file's instruction set, so no copy built for a wider one can be picked
// by the linker for a machine without it.
//
// A word holds one bit of many blocks: lane l of word j of a batch is the
// block j * lanes + l, and after the transposition word p holds bit p (of the
// little-endian 64-bit load) of every block. The permutations are then only a
// choice of words, the round keys masks, and each S-box a Boolean circuit.

#include "core/crypto/DesBitslice.h"
#include "core/crypto/DesTables.h"

#include <cstddef>
#include <cstdint>
#include <string.h>

namespace des {

// The kernels' run functions per instruction set (BitsliceKernel::run).
size_t cbcDecryptBatchesPlain(const DecryptMasks& km, uint8_t* chain, const uint8_t* in, size_t blocks, uint8_t* out);
size_t cbcDecryptBatchesAvx2(const DecryptMasks& km, uint8_t* chain, const uint8_t* in, size_t blocks, uint8_t* out);
size_t cbcDecryptBatchesAvx512(const DecryptMasks& km, uint8_t* chain, const uint8_t* in, size_t blocks,
                               uint8_t* out);

} // namespace des

namespace {

// The order in which the circuit of each S-box splits on its inputs changes its size by up to a
// third: kOrder[box][k] is the input (0 = the last bit) taken as the k-th word, the circuit
// splitting on word 5 first. The orders are the cheapest of all 720 for the cost of each word
// type's operations, counted with the sharing below.
constexpr uint8_t kPlainOrder[8][6] = {{2, 0, 3, 5, 1, 4}, {5, 3, 2, 1, 0, 4}, {1, 0, 4, 3, 2, 5}, {1, 3, 5, 2, 4, 0},
                                       {4, 1, 0, 3, 2, 5}, {0, 2, 3, 5, 4, 1}, {2, 1, 4, 5, 0, 3}, {5, 3, 1, 4, 2, 0}};
constexpr uint8_t kTernaryOrder[8][6] = {{1, 3, 4, 2, 5, 0}, {0, 1, 5, 2, 3, 4}, {0, 2, 5, 4, 3, 1},
                                         {1, 3, 4, 2, 5, 0}, {0, 3, 5, 2, 4, 1}, {0, 2, 5, 3, 1, 4},
                                         {1, 2, 3, 4, 5, 0}, {1, 2, 4, 0, 5, 3}};

// The truth table t with its inputs reordered: input k of the answer is input order[k] of t.
constexpr uint64_t reorderedTable(uint64_t t, const uint8_t* order)
{
    uint64_t r = 0;
    for (int x = 0; x < 64; ++x) {
        int from = 0;
        for (int k = 0; k < 6; ++k)
            if ((x >> k) & 1) from |= 1 << order[k];
        r |= ((t >> from) & 1) << x;
    }
    return r;
}

// Plain vector words: AND, OR, XOR and NOT; a choice between two values costs three operations.
template <int Lanes>
struct PlainWords {
    typedef uint64_t W __attribute__((vector_size(8 * Lanes)));
    static constexpr bool kTernary = false;
    static constexpr const uint8_t (&kOrder)[8][6] = kPlainOrder;
    [[gnu::always_inline]] static W mux(W x, W lo, W hi) { return lo ^ ((lo ^ hi) & x); }
    [[gnu::always_inline]] static W xorIf(W x, W a, W d) { return a ^ (d & x); }
    [[gnu::always_inline]] static W xorUnless(W x, W a, W d) { return a ^ (d & ~x); }
};

// How a function splits on its last word x into lo (x clear) and hi (x set):
// as x ? hi : lo, as lo ^ (x & d) or as hi ^ (~x & d) with d = lo ^ hi; the
// cheapest of the three as trees, counted in the word type's operations.
enum class Split { Choose, XorIf, XorUnless };

struct SplitCosts {
    int choose, xorIf, xorUnless;
    constexpr int least() const
    {
        return choose <= xorIf && choose <= xorUnless ? choose : xorIf <= xorUnless ? xorIf : xorUnless;
    }
};

constexpr SplitCosts splitCosts(uint64_t lo, uint64_t hi, int nv, bool ternary);

constexpr int treeCost(uint64_t t, int nv, bool ternary)
{
    const uint64_t full = nv == 6 ? ~uint64_t(0) : (uint64_t(1) << (1 << nv)) - 1;
    t &= full;
    if (t == 0 || t == full) return 0;
    if (nv == 1) return t == 2 ? 0 : 1;
    if (ternary && nv <= 3) return 1;
    const int half = 1 << (nv - 1);
    const uint64_t hm = (uint64_t(1) << half) - 1;
    const uint64_t lo = t & hm, hi = (t >> half) & hm;
    if (lo == hi) return treeCost(lo, nv - 1, ternary);
    if (lo == 0) return 1 + treeCost(hi, nv - 1, ternary);
    if (hi == 0 || hi == hm || (lo ^ hi) == hm) return 1 + treeCost(lo, nv - 1, ternary);
    if (lo == hm) return (ternary ? 1 : 2) + treeCost(hi, nv - 1, ternary);
    return splitCosts(lo, hi, nv, ternary).least();
}

constexpr SplitCosts splitCosts(uint64_t lo, uint64_t hi, int nv, bool ternary)
{
    const int cl = treeCost(lo, nv - 1, ternary), ch = treeCost(hi, nv - 1, ternary);
    const int cd = treeCost(lo ^ hi, nv - 1, ternary);
    const int op = ternary ? 1 : 2;
    return {(ternary ? 1 : 3) + cl + ch, op + cl + cd, op + ch + cd};
}

constexpr Split bestSplit(uint64_t lo, uint64_t hi, int nv, bool ternary)
{
    const SplitCosts c = splitCosts(lo, hi, nv, ternary);
    if (c.choose == c.least()) return Split::Choose;
    return c.xorIf == c.least() ? Split::XorIf : Split::XorUnless;
}

// A function of up to six words given by its truth table t over nv words
// (bit i of t is the value where word k of v has bit k of i), split on the
// last word (bestSplit) and simplified where a half is constant, equal to the
// other or its complement. The compiler shares equal parts between the outputs.
template <class Ops, uint64_t T, int NV>
[[gnu::always_inline]] inline typename Ops::W circuit(const typename Ops::W* v)
{
    using W = typename Ops::W;
    constexpr uint64_t full = NV == 6 ? ~uint64_t(0) : (uint64_t(1) << (1 << NV)) - 1;
    constexpr uint64_t t = T & full;
    if constexpr (t == 0) {
        return W{};
    } else if constexpr (t == full) {
        return ~W{};
    } else if constexpr (NV == 1) {
        return t == 2 ? v[0] : ~v[0];
    } else if constexpr (Ops::kTernary && NV <= 3) {
        return Ops::template lut3<t, NV>(v);
    } else {
        constexpr int half = 1 << (NV - 1);
        constexpr uint64_t hm = (uint64_t(1) << half) - 1;
        constexpr uint64_t lo = t & hm, hi = (t >> half) & hm;
        const W x = v[NV - 1];
        if constexpr (lo == hi)
            return circuit<Ops, lo, NV - 1>(v);
        else if constexpr (lo == 0)
            return circuit<Ops, hi, NV - 1>(v) & x;
        else if constexpr (hi == 0)
            return circuit<Ops, lo, NV - 1>(v) & ~x;
        else if constexpr (hi == hm)
            return circuit<Ops, lo, NV - 1>(v) | x;
        else if constexpr (lo == hm)
            return circuit<Ops, hi, NV - 1>(v) | ~x;
        else if constexpr (hi == (lo ^ hm))
            return circuit<Ops, lo, NV - 1>(v) ^ x;
        else if constexpr (bestSplit(lo, hi, NV, Ops::kTernary) == Split::Choose)
            return Ops::mux(x, circuit<Ops, lo, NV - 1>(v), circuit<Ops, hi, NV - 1>(v));
        else if constexpr (bestSplit(lo, hi, NV, Ops::kTernary) == Split::XorIf)
            return Ops::xorIf(x, circuit<Ops, lo, NV - 1>(v), circuit<Ops, lo ^ hi, NV - 1>(v));
        else
            return Ops::xorUnless(x, circuit<Ops, hi, NV - 1>(v), circuit<Ops, lo ^ hi, NV - 1>(v));
    }
}

struct Inverses {
    uint8_t p[32];   // the output bit of P (0-based) that S-box output bit q becomes
    uint8_t fp[64];  // the preoutput bit (0-based) that becomes output bit m + 1
};

constexpr Inverses inverses()
{
    Inverses v{};
    for (int i = 0; i < 32; ++i) v.p[des::kP[i] - 1] = uint8_t(i);
    for (int i = 0; i < 64; ++i) v.fp[des::kIp[i] - 1] = uint8_t(i);
    return v;
}

inline constexpr Inverses kInverses = inverses();

// Words are loaded as little-endian 64-bit numbers: bit n of the standard's
// numbering (1 = most significant bit of the first byte) is word (n - 1) ^ 7.
constexpr int wordOfBit(int n) { return (n - 1) ^ 7; }

template <class Ops>
struct DesBitsliceKernel {
    using W = typename Ops::W;
    static constexpr size_t kBytes = sizeof(W);
    static constexpr size_t kBatch = 64 * (kBytes / 8);  // blocks per batch

    [[gnu::always_inline]] static W load(const uint8_t* p)
    {
        W w;
        __builtin_memcpy(&w, p, sizeof w);
        return w;
    }
    [[gnu::always_inline]] static void store(uint8_t* p, W w) { __builtin_memcpy(p, &w, sizeof w); }

    // Swaps the off-diagonal J x J squares of each 2J x 2J square of every lane's 64 x 64 bit matrix.
    template <int J, uint64_t M>
    [[gnu::always_inline]] static void transposeStage(W* a)
    {
        for (int k = 0; k < 64; k = ((k | J) + 1) & ~J) {
            const W t = ((a[k] >> J) ^ a[k | J]) & M;
            a[k] ^= t << J;
            a[k | J] ^= t;
        }
    }

    // Bit c of word r becomes bit r of word c, in each lane.
    [[gnu::always_inline]] static void transpose(W* a)
    {
        transposeStage<32, 0x00000000FFFFFFFFull>(a);
        transposeStage<16, 0x0000FFFF0000FFFFull>(a);
        transposeStage<8, 0x00FF00FF00FF00FFull>(a);
        transposeStage<4, 0x0F0F0F0F0F0F0F0Full>(a);
        transposeStage<2, 0x3333333333333333ull>(a);
        transposeStage<1, 0x5555555555555555ull>(a);
    }

    // a ^= the output of S-box S for the half block b under the round key k.
    template <int S>
    [[gnu::always_inline]] static void sbox(W* a, const W* b, const uint64_t* k)
    {
        // The expansion gives S-box S the bits 4S .. 4S + 5 of b (numbered from 1, cyclic);
        // the first of them is the most significant bit of the S-box's input. Written out so
        // that the six words stay in registers.
        const W in[6] = {b[(4 * S + 4) % 32] ^ k[6 * S + 5], b[4 * S + 3] ^ k[6 * S + 4], b[4 * S + 2] ^ k[6 * S + 3],
                         b[4 * S + 1] ^ k[6 * S + 2], b[4 * S] ^ k[6 * S + 1], b[(4 * S + 31) % 32] ^ k[6 * S]};
        constexpr const uint8_t* o = Ops::kOrder[S];
        const W v[6] = {in[o[0]], in[o[1]], in[o[2]], in[o[3]], in[o[4]], in[o[5]]};
        a[kInverses.p[4 * S + 0]] ^= circuit<Ops, reorderedTable(des::sboxTruthTable(S, 0), o), 6>(v);
        a[kInverses.p[4 * S + 1]] ^= circuit<Ops, reorderedTable(des::sboxTruthTable(S, 1), o), 6>(v);
        a[kInverses.p[4 * S + 2]] ^= circuit<Ops, reorderedTable(des::sboxTruthTable(S, 2), o), 6>(v);
        a[kInverses.p[4 * S + 3]] ^= circuit<Ops, reorderedTable(des::sboxTruthTable(S, 3), o), 6>(v);
    }

    [[gnu::noinline]] static void round(W* a, const W* b, const uint64_t* k)
    {
        sbox<0>(a, b, k);
        sbox<1>(a, b, k);
        sbox<2>(a, b, k);
        sbox<3>(a, b, k);
        sbox<4>(a, b, k);
        sbox<5>(a, b, k);
        sbox<6>(a, b, k);
        sbox<7>(a, b, k);
    }

    static size_t run(const des::DecryptMasks& km, uint8_t* chain, const uint8_t* in, size_t blocks, uint8_t* out)
    {
        W t[64], l[32], r[32];
        size_t done = 0;
        for (; blocks - done >= kBatch; done += kBatch) {
            const uint8_t* src = in + done * 8;
            uint8_t* dst = out + done * 8;
            uint8_t next[8];
            __builtin_memcpy(next, src + kBatch * 8 - 8, 8);
            for (int j = 0; j < 64; ++j) t[j] = load(src + size_t(j) * kBytes);
            transpose(t);
            for (int i = 0; i < 32; ++i) {
                l[i] = t[wordOfBit(des::kIp[i])];
                r[i] = t[wordOfBit(des::kIp[i + 32])];
            }
            W* x = l;
            W* y = r;
            for (int n = 0; n < 16; ++n) {
                round(x, y, km[n]);
                W* s = x;
                x = y;
                y = s;
            }
            // The last round leaves R16 in r and L16 in l; the output is FP(R16 L16).
            for (int m = 0; m < 64; ++m) {
                const int q = kInverses.fp[m];
                t[wordOfBit(m + 1)] = q < 32 ? r[q] : l[q - 32];
            }
            transpose(t);
            // From the end, so that decrypting in place reads each cipher block before it is overwritten.
            for (int j = 63; j > 0; --j) store(dst + size_t(j) * kBytes, t[j] ^ load(src + size_t(j) * kBytes - 8));
            uint8_t first[kBytes];
            __builtin_memcpy(first, chain, 8);
            __builtin_memcpy(first + 8, src, kBytes - 8);
            store(dst, t[0] ^ load(first));
            __builtin_memcpy(chain, next, 8);
        }
        explicit_bzero(t, sizeof t);
        explicit_bzero(l, sizeof l);
        explicit_bzero(r, sizeof r);
        return done;
    }
};

} // namespace
