#include "core/crypto/Md5Compress.h"

#include <nettle/md5.h>

#include <bit>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The message word step i adds.
constexpr int wordOf(int i)
{
    switch (i / 16) {
    case 0: return i;
    case 1: return (5 * i + 1) % 16;
    case 2: return (3 * i + 5) % 16;
    default: return (7 * i) % 16;
    }
}

[[gnu::always_inline]] inline uint32_t word(const uint8_t* block, int i)
{
    uint32_t w;
    std::memcpy(&w, block + 4 * i, 4);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
    return w;
}

// One step: a becomes b + ((a + F(b, c, d) + word + constant) <<< s). b is
// the value the previous step made, so everything else is added before its
// function is known, and the function keeps as few operations after b as it
// can: one in the second and third rounds, two in the first and fourth.
template <int I>
[[gnu::always_inline]] inline void step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, const uint8_t* block)
{
    uint32_t t = a + word(block, wordOf(I)) + kSine[I];
    if constexpr (I < 16) {
        t += d ^ (b & (c ^ d));
    } else if constexpr (I < 32) {
        // (b & d) | (c & ~d): the two halves share no bit, so they are added one after the other.
        t += c & ~d;
        t += b & d;
    } else if constexpr (I < 48) {
        t += b ^ (c ^ d);
    } else {
        t += c ^ (b | ~d);
    }
    a = b + std::rotl(t, kShift[I / 16][I % 4]);
}

template <int... I>
[[gnu::always_inline]] inline void steps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint8_t* block,
                                         std::integer_sequence<int, I...>)
{
    auto one = [&]<int J>(std::integral_constant<int, J>) {
        if constexpr (J % 4 == 0) step<J>(a, b, c, d, block);
        else if constexpr (J % 4 == 1) step<J>(d, a, b, c, block);
        else if constexpr (J % 4 == 2) step<J>(c, d, a, b, block);
        else step<J>(b, c, d, a, block);
    };
    (one(std::integral_constant<int, I>{}), ...);
}

void compressScalar(uint32_t* state, const uint8_t* blocks, size_t count)
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (size_t n = 0; n < count; ++n, blocks += 64) {
        const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;
        steps(a, b, c, d, blocks, std::make_integer_sequence<int, 64>{});
        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

void compressNettle(uint32_t* state, const uint8_t* blocks, size_t count)
{
    for (size_t n = 0; n < count; ++n, blocks += 64) nettle_md5_compress(state, blocks);
}

const md5::CompressKernel kernels[] = {
    {"scalar", compressScalar},
    {"nettle", compressNettle},
};

} // namespace

std::span<const md5::CompressKernel> md5::compressKernels() { return kernels; }

const md5::CompressKernel& md5::compressKernel() { return kernels[0]; }
