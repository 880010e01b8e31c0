// The bitsliced DES-CBC decryption gives nettle's bytes for every kernel the processor runs.
#include "core/crypto/Crypt.h"
#include "core/crypto/DesBitslice.h"

#include <gtest/gtest.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Adapts des_decrypt, whose context parameter is a const des_ctx*, to the const void* context that
// nettle's cbc_decrypt passes to its cipher function. Calling des_decrypt through a cast function
// pointer of another type would be undefined behaviour, so the cast is made on the argument
// instead.
void desDecrypt(const void* c, size_t n, uint8_t* d, const uint8_t* s)
{
    des_decrypt(static_cast<const des_ctx*>(c), n, d, s);
}

// Gives the reference result. The size of cipher must be a multiple of 8, which cbc_decrypt
// requires.
Bytes nettleCbcDecrypt(const uint8_t* key, const uint8_t* iv, const Bytes& cipher)
{
    des_ctx ctx;
    // The return value is ignored on purpose: nettle returns 0 for a weak key but still sets up
    // the key schedule, and testKeys() contains weak keys.
    des_set_key(&ctx, key);
    // cbc_decrypt overwrites its IV with the last cipher block, so it works on a copy and the
    // caller's iv stays usable for the kernel under test.
    uint8_t chain[8];
    std::memcpy(chain, iv, 8);
    Bytes plain(cipher.size());
    cbc_decrypt(&ctx, desDecrypt, 8, chain, cipher.size(), plain.data(), cipher.data());
    return plain;
}

Bytes randomBytes(std::mt19937_64& rng, size_t n)
{
    Bytes b(n);
    for (uint8_t& x : b) x = uint8_t(rng());
    return b;
}

// Puts the most significant byte first, so a hex constant reads in the order of the key or block
// bytes: 0x0123456789ABCDEF becomes 01 23 45 and so on, the shifts running from 56 down to 0.
Bytes bigEndian(uint64_t v)
{
    Bytes b(8);
    for (int i = 0; i < 8; ++i) b[size_t(i)] = uint8_t(v >> (56 - 8 * i));
    return b;
}

QByteArray qbytes(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

// Holds pointers to the elements that bitsliceKernels() hands out, so those must outlive the
// vector. A kernel whose supported() is false is left out and never run.
std::vector<const des::BitsliceKernel*> runnableKernels()
{
    std::vector<const des::BitsliceKernel*> ks;
    for (const des::BitsliceKernel& k : des::bitsliceKernels())
        if (k.supported()) ks.push_back(&k);
    return ks;
}

// Weak and semi-weak keys, the same keys with every parity bit flipped (DES does not read them), and random ones.
std::vector<Bytes> testKeys()
{
    std::vector<Bytes> keys;
    for (uint64_t k : {0x0101010101010101ull, 0xFEFEFEFEFEFEFEFEull, 0xE0E0E0E0F1F1F1F1ull, 0x1F1F1F1F0E0E0E0Eull,
                       0x01FE01FE01FE01FEull, 0xFE01FE01FE01FE01ull, 0x1FE01FE00EF10EF1ull, 0xE0FEE0FEF1FEF1FEull,
                       0x0000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 0x133457799BBCDFF1ull}) {
        keys.push_back(bigEndian(k));
        // The lowest bit of each key byte is its parity bit, so 0x133457799BBCDFF1 becomes
        // 0x123556789ABDDEF0 and must decrypt alike. The 11 constants thus give 22 keys, and the
        // random ones below bring the list to 28.
        keys.push_back(bigEndian(k ^ 0x0101010101010101ull));
    }
    std::mt19937_64 rng(18);
    for (int i = 0; i < 6; ++i) keys.push_back(randomBytes(rng, 8));
    return keys;
}

} // namespace

TEST(DesBitslice, KnownAnswers)
{
    // Published single-block vectors (FIPS 81's sample, NIST SP 800-17's variable
    // plaintext, variable key, permutation and S-box tests). A batch of equal
    // cipher blocks decrypts to plain ^ cipher after its first block.
    struct Vector {
        uint64_t key, plain, cipher;
    };
    const Vector vectors[] = {
        {0x0101010101010101, 0x8000000000000000, 0x95F8A5E5DD31D900},
        {0x0101010101010101, 0x4000000000000000, 0xDD7F121CA5015619},
        {0x0101010101010101, 0x0000000000000001, 0x166B40B44ABA4BD6},
        {0x8001010101010101, 0x0000000000000000, 0x95A8D72813DAA94D},
        {0x0101010101010102, 0x0000000000000000, 0x869EFD7F9F265A09},
        {0x1046913489980131, 0x0000000000000000, 0x88D55E54F54C97B4},
        {0x7CA110454A1A6E57, 0x01A1D6D039776742, 0x690F5B0D9A26939B},
        {0x0131D9619DC1376E, 0x5CD54CA83DEF57DA, 0x7A389D10354BD271},
        {0x0E329232EA6D0D73, 0x8787878787878787, 0x0000000000000000},
        {0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405},
    };
    for (const des::BitsliceKernel* kernel : runnableKernels()) {
        for (const Vector& v : vectors) {
            SCOPED_TRACE(testing::Message() << kernel->name << " key " << std::hex << v.key);
            const Bytes key = bigEndian(v.key), cipher = bigEndian(v.cipher);
            Bytes data;
            for (size_t i = 0; i < kernel->batch; ++i) data.insert(data.end(), cipher.begin(), cipher.end());
            // With a zero chain the first block comes out as the bare block decryption, which is
            // what the published vectors state.
            uint8_t chain[8] = {};
            // Source and destination are the same buffer, so a kernel has to keep each cipher
            // block it still needs for the XOR of the following block. The input is exactly one
            // batch, so every block must be reported as done.
            ASSERT_EQ(desBitsliceCbcDecrypt(key.data(), chain, data.data(), kernel->batch, data.data(), *kernel),
                      kernel->batch);
            EXPECT_EQ(Bytes(data.begin(), data.begin() + 8), bigEndian(v.plain));
            // CBC XORs each decrypted block with the cipher block before it. For the first vector,
            // 0x8000000000000000 ^ 0x95F8A5E5DD31D900 gives 0x15F8A5E5DD31D900 in every block but
            // the first.
            for (size_t i = 1; i < kernel->batch; ++i)
                ASSERT_EQ(Bytes(data.begin() + long(8 * i), data.begin() + long(8 * i + 8)),
                          bigEndian(v.plain ^ v.cipher))
                    << "block " << i;
            // The chain must end as the last cipher block, so that a following call can go on from
            // there. All blocks are equal here, hence the plain comparison with cipher.
            EXPECT_EQ(Bytes(chain, chain + 8), cipher);
        }
    }
}

TEST(DesBitslice, EveryKernelMatchesNettle)
{
    std::mt19937_64 rng(46);
    const std::vector<Bytes> keys = testKeys();
    for (const des::BitsliceKernel* kernel : runnableKernels()) {
        for (size_t k = 0; k < keys.size(); ++k) {
            // Whole batches and the blocks after them; pointers off the word alignment; in place or not.
            const size_t blocks = kernel->batch * (1 + k % 3) + k * 5;
            // Derived from k, so the 28 keys run through all eight offsets. Even k works in place
            // at an even offset; odd k reads from an odd offset and writes to an even one.
            const size_t shift = k % 8;
            const bool inPlace = k % 2 == 0;
            SCOPED_TRACE(testing::Message() << kernel->name << ", key " << k << ", " << blocks << " blocks");
            const Bytes iv = randomBytes(rng, 8);
            Bytes cipher = randomBytes(rng, blocks * 8 + shift);
            // The in-place run overwrites cipher, so the reference result and the later checks
            // need this untouched copy.
            const Bytes copy(cipher.begin() + long(shift), cipher.end());
            const Bytes expected = nettleCbcDecrypt(keys[k].data(), iv.data(), copy);
            // The 8 spare bytes make room for the destination offset 7 - shift, and the zeros show
            // below whether anything was written after the last batch.
            Bytes other(blocks * 8 + 8, 0);
            uint8_t* in = cipher.data() + shift;
            uint8_t* out = inPlace ? in : other.data() + 7 - shift;
            uint8_t chain[8];
            std::memcpy(chain, iv.data(), 8);
            const size_t done = desBitsliceCbcDecrypt(keys[k].data(), chain, in, blocks, out, *kernel);
            // Only whole batches are decrypted, and the rest is left to the caller. With a batch
            // of 64, k = 1 would give 64 * 2 + 5 = 133 blocks, of which 128 are done and 5 remain.
            ASSERT_EQ(done, blocks - blocks % kernel->batch);
            EXPECT_TRUE(std::equal(out, out + done * 8, expected.begin()));
            // There is at least one whole batch for every k, so done is not zero and done * 8 - 8
            // is the start of the last cipher block consumed.
            EXPECT_TRUE(std::equal(chain, chain + 8, copy.begin() + long(done * 8 - 8)));
            if (!inPlace) {
                EXPECT_TRUE(std::equal(in, in + blocks * 8, copy.begin())) << "the input changed";
                EXPECT_TRUE(std::all_of(out + done * 8, out + blocks * 8, [](uint8_t b) { return b == 0; }))
                    << "wrote past the batches";
            } else {
                // In place, the blocks after the last batch must still be cipher text, since
                // whoever decrypts the rest reads them from here.
                EXPECT_TRUE(std::equal(out + done * 8, out + blocks * 8, copy.begin() + long(done * 8)))
                    << "wrote past the batches";
            }
        }
        uint8_t chain[8] = {};
        // One block less than a batch: nothing is decrypted, and the count is 0.
        Bytes few(8 * (kernel->batch - 1));
        EXPECT_EQ(desBitsliceCbcDecrypt(keys[0].data(), chain, few.data(), kernel->batch - 1, few.data(), *kernel), 0u);
    }
}

TEST(DesBitslice, BlockDecryptionOfEveryLengthMatchesNettle)
{
    // Lengths around each multiple of every kernel's batch, where the batches end and the rest begins.
    std::mt19937_64 rng(7);
    const Bytes key = randomBytes(rng, 8), iv = randomBytes(rng, 8);
    const QByteArray qkey = qbytes(key);
    const Bytes cipher = randomBytes(rng, 8 * 4200);
    // A CBC plain block depends only on its own cipher block and the one before it, so the first n
    // blocks of this single result are the expected text for every length n. The longest length
    // below must therefore not exceed the 4200 blocks made here.
    const Bytes all = nettleCbcDecrypt(key.data(), iv.data(), cipher);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 1600; ++n) lengths.push_back(n);
    for (size_t n : {2047, 2048, 2049, 2100, 4096, 4099, 4200}) lengths.push_back(size_t(n));
    for (size_t n : lengths) {
        SCOPED_TRACE(testing::Message() << n << " blocks");
        for (bool inPlace : {false, true}) {
            // Taken afresh for each run, because the in-place run destroys its input. For n = 0
            // both buffers are empty, and the call must still report no error.
            Bytes buf(cipher.begin(), cipher.begin() + long(8 * n));
            Bytes out(8 * n);
            uint8_t* o = inPlace ? buf.data() : out.data();
            ASSERT_EQ(cbcDecryptBlocks(qkey, iv.data(), CRYPT_DES, buf.data(), 8 * n, o), CryptError::None);
            ASSERT_TRUE(std::equal(o, o + 8 * n, all.begin())) << (inPlace ? "in place" : "out of place");
        }
    }
}

TEST(DesBitslice, CryptDataOfLongTextsAndWrongKeys)
{
    std::mt19937_64 rng(9);
    const QByteArray key = qbytes(randomBytes(rng, 8)), iv = qbytes(randomBytes(rng, 8));
    QByteArray wrong = key;
    // Bit 0x10 belongs to the key proper, whereas the loop below flips only the lowest bit of each
    // byte, the parity bit that DES ignores.
    wrong[3] = char(wrong[3] ^ 0x10);
    QByteArray parity = key;
    for (char& c : parity) c = char(c ^ 1);
    // 1000, 4096 and 1 << 20 are multiples of the 8-byte block and the others are not, so the
    // padding is met both after a full block and within one.
    for (qsizetype n : {1000, 4095, 4096, 4097, 100000, 1 << 20}) {
        SCOPED_TRACE(testing::Message() << n << " bytes");
        const QByteArray plain = qbytes(randomBytes(rng, size_t(n)));
        const CryptResult enc = cryptData(plain, true, key, iv, CRYPT_DES);
        ASSERT_TRUE(enc.ok());
        EXPECT_EQ(cryptData(enc.data, false, key, iv, CRYPT_DES).data, plain);
        EXPECT_EQ(cryptData(enc.data, false, parity, iv, CRYPT_DES).data, plain);
        // A wrong key garbles the last block, whose padding then fails (all but 1 in 256 keys).
        const CryptResult bad = cryptData(enc.data, false, wrong, iv, CRYPT_DES);
        // The fixed seed makes the outcome the same in every run. Another seed, or another order
        // of the random draws, can hit a case where the garbled padding happens to be valid.
        EXPECT_EQ(bad.error, CryptError::BadPadding);
        EXPECT_TRUE(bad.data.isEmpty());
    }
}
