/*
 * Compares each MD5 compression kernel with published digests and with nettle, which serves as the
 * reference. Md5Stream cuts its input into 64-byte blocks, hands them to the kernel it was given
 * and adds the padding in digest(). The tests approach this from three sides: whole texts of many
 * lengths, the bare compression function from arbitrary states, and one text fed in pieces of
 * varying size. The random data come from fixed seeds, so a failure can be repeated.
 */
#include "core/crypto/Md5.h"
#include "core/crypto/Md5Compress.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <nettle/md5.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 r(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = uint8_t(r());
    return v;
}

Md5Digest nettleMd5(const uint8_t* p, size_t n)
{
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, n, p);
    Md5Digest d;
    md5_digest(&ctx, MD5_DIGEST_SIZE, d.data());
    return d;
}

// Binds the stream to the given kernel, whereas md5OfBytes() and md5OfData() choose theirs
// themselves.
Md5Digest md5With(const md5::CompressKernel& kernel, const uint8_t* p, size_t n)
{
    Md5Stream s(kernel);
    s.update(p, n);
    return s.digest();
}

TEST(Md5Kernels, Rfc1321TestSuiteThroughEveryKernel)
{
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    ASSERT_GE(md5::compressKernels().size(), 2u);
    // The kernel in use by default must be the first of the list.
    EXPECT_EQ(&md5::compressKernel(), &md5::compressKernels()[0]);
    for (const md5::CompressKernel& k : md5::compressKernels())
        for (const auto& c : cases) {
            const QByteArray text(c.text);
            const Md5Digest d = md5With(k, reinterpret_cast<const uint8_t*>(text.constData()), size_t(text.size()));
            EXPECT_EQ(md5Bytes(d).toHex(), QByteArray(c.digest)) << k.name << ": " << c.text;
        }
    // And the program's own entry points, on the fastest kernel.
    for (const auto& c : cases) {
        const QByteArray text(c.text);
        EXPECT_EQ(md5Bytes(md5OfData(text)).toHex(), QByteArray(c.digest)) << c.text;
        EXPECT_EQ(md5OfBytes(text.constData(), size_t(text.size())), md5OfData(text));
    }
}

// Every padding case (the tail's length in a block, one or two final blocks),
// from aligned and unaligned addresses.
TEST(Md5Kernels, EqualNettleForEveryLengthUpTo1100)
{
    // The 8 extra bytes leave room for the start offsets, the largest being 3.
    const std::vector<uint8_t> bytes = randomBytes(1100 + 8, 1);
    for (const md5::CompressKernel& k : md5::compressKernels())
        for (size_t offset : {0, 1, 3})
            for (size_t n = 0; n <= 1100; ++n)
                ASSERT_EQ(md5With(k, bytes.data() + offset, n), nettleMd5(bytes.data() + offset, n))
                    << k.name << " length " << n << " offset " << offset;
    // Padding adds at least one byte and an 8-byte length. A tail of 55 bytes just fills one block
    // (55 + 1 + 8 = 64), while 56 needs a second one.
    for (size_t n : {0, 55, 56, 64, 1000}) EXPECT_EQ(md5OfBytes(bytes.data(), n), nettleMd5(bytes.data(), n)) << n;
}

TEST(Md5Kernels, CompressEqualsNettleFromAnyStateAndLargeLengths)
{
    const std::vector<uint8_t> bytes = randomBytes((3 << 20) + 64, 2);
    // The bare compression from states other than the start, over many blocks in one call.
    std::mt19937 r(3);
    for (const md5::CompressKernel& k : md5::compressKernels())
        for (int round = 0; round < 4; ++round) {
            uint32_t mine[4], theirs[4];
            // Both sides start from the same random state, since a block in mid-message never
            // meets the initial constants.
            for (int i = 0; i < 4; ++i) mine[i] = theirs[i] = uint32_t(r());
            // At most 2000 * 64 + 63 = 128063 bytes are touched, well inside the buffer; the start
            // is never at offset 0.
            const size_t blocks = 1 + r() % 2000, at = 1 + r() % 63;
            k.run(mine, bytes.data() + at, blocks);
            for (size_t b = 0; b < blocks; ++b) nettle_md5_compress(theirs, bytes.data() + at + 64 * b);
            EXPECT_EQ(std::vector<uint32_t>(mine, mine + 4), std::vector<uint32_t>(theirs, theirs + 4)) << k.name;
        }
    // The tails in the last block are 0, 7 and 63 bytes; the last of these needs two final blocks.
    // With the start at 1, the longest length ends exactly at the end of the buffer.
    for (size_t n : {size_t(1) << 20, (size_t(3) << 20) + 7, (size_t(3) << 20) + 63})
        EXPECT_EQ(md5OfBytes(bytes.data() + 1, n), nettleMd5(bytes.data() + 1, n)) << n;
}

TEST(Md5Stream, PiecesOfAnySizeGiveTheDigestOfTheWhole)
{
    const std::vector<uint8_t> bytes = randomBytes(20000, 4);
    const Md5Digest whole = nettleMd5(bytes.data(), bytes.size());
    std::mt19937 r(5);
    const struct {
        const char* name;
        std::function<size_t()> next;
    } splits[] = {
        {"1-byte pieces", [] { return size_t(1); }},
        {"pieces crossing block borders",
         [i = 0]() mutable {
             // From a block border the running totals are 63, 128, 129, 256, 256 and 320: one byte
             // short of a block, a border reached by topping up, a single byte, a piece spanning
             // blocks, an empty piece and a whole block. The index is kept across kernels, so
             // later ones may start elsewhere in the cycle.
             static constexpr size_t sizes[] = {63, 65, 1, 127, 0, 64};
             return sizes[i++ % 6];
         }},
        {"random pieces", [&r] { return size_t(r() % 300); }},
        {"random small and large pieces", [&r] { return size_t(r() % 4 ? r() % 70 : r() % 5000); }},
    };
    for (const md5::CompressKernel& k : md5::compressKernels())
        for (const auto& split : splits) {
            Md5Stream s(k);
            for (size_t at = 0; at < bytes.size();) {
                // The last piece is cut to what remains. A piece may be empty, in which case at
                // stays put and the next draw moves on.
                const size_t n = std::min(split.next(), bytes.size() - at);
                s.update(bytes.data() + at, n);
                at += n;
            }
            EXPECT_EQ(s.digest(), whole) << k.name << ", " << split.name;
            // A digest starts the stream over.
            s.update(bytes.data(), 100);
            EXPECT_EQ(s.digest(), nettleMd5(bytes.data(), 100)) << k.name << ", " << split.name;
        }
}

} // namespace
