// Whole-block CBC decryption, split anywhere, gives the bytes of cryptData on the whole text.
#include "core/crypto/Crypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Makes repeatable bytes from the seed. They are taken from the top of the 32-bit state, because
// the low bits of such a generator repeat after a few steps.
QByteArray pattern(qsizetype n, int seed)
{
    QByteArray b(n, '\0');
    uint32_t x = uint32_t(seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 24);
    }
    return b;
}

const uint8_t* bytes(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }

} // namespace

TEST(CbcDecryptBlocks, SplitAnywhereGivesTheWholeDecryption)
{
    const QByteArray key = pattern(16, 1), iv = pattern(16, 2);
    for (int type : {CRYPT_DES, CRYPT_BLOWFISH, CRYPT_AES}) {
        const size_t block = size_t(cipherSizes(type).blockLength);
        // 5000 bytes are padded to 5008 for both block sizes: 5000 is a multiple of 8, and 8 bytes
        // over a multiple of 16.
        const QByteArray plain = pattern(5000, type);
        const QByteArray cipher = cryptData(plain, true, key, iv, type).data;
        const size_t n = size_t(cipher.size());
        // The whole text with its padding block, as cryptData sees it before it checks the padding.
        std::vector<uint8_t> whole(n);
        ASSERT_EQ(cbcDecryptBlocks(key, bytes(iv), type, bytes(cipher), n, whole.data()), CryptError::None);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(whole.data()), qsizetype(plain.size())), plain);
        // Padding bytes hold their own count, so the last byte is 5008 - 5000 = 8. It is still
        // there because this call does not strip it.
        EXPECT_EQ(int(whole[n - 1]), int(n - size_t(plain.size())));
        // Each cut lies on a block boundary. Half of 5008 is 2504, which fits 8-byte blocks and is
        // rounded down to 2496 for AES. The cuts 0 and n leave one call without any bytes.
        for (size_t cut : {size_t(0), block, 3 * block, n / 2 - (n / 2) % block, n - block, n}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", cut at " << cut);
            // In place, in two pieces: the second piece chains on the last cipher block of the first.
            std::vector<uint8_t> buf(bytes(cipher), bytes(cipher) + n);
            // Copied before the first call, which decrypts in place and overwrites this block.
            // With a cut at 0 there is no earlier block and the vector stays empty.
            const std::vector<uint8_t> chain(cut ? buf.begin() + long(cut - block) : buf.begin(),
                                             cut ? buf.begin() + long(cut) : buf.begin());
            ASSERT_EQ(cbcDecryptBlocks(key, bytes(iv), type, buf.data(), cut, buf.data()), CryptError::None);
            // The second piece takes the saved cipher block as its IV, or the real IV if nothing
            // came before it.
            ASSERT_EQ(cbcDecryptBlocks(key, cut ? chain.data() : bytes(iv), type, buf.data() + cut, n - cut,
                                       buf.data() + cut),
                      CryptError::None);
            EXPECT_EQ(buf, whole);
        }
    }
}

TEST(CbcDecryptBlocks, RefusesShortKeysAndPartBlocks)
{
    uint8_t buf[32] = {};
    const QByteArray iv(16, '\0');
    EXPECT_EQ(cbcDecryptBlocks(QByteArray(7, 'k'), bytes(iv), CRYPT_DES, buf, 8, buf), CryptError::KeyTooShort);
    // Eight key bytes are enough for DES but not for AES, so the limit depends on the type.
    EXPECT_EQ(cbcDecryptBlocks(QByteArray(8, 'k'), bytes(iv), CRYPT_AES, buf, 16, buf), CryptError::KeyTooShort);
    EXPECT_EQ(cbcDecryptBlocks(QByteArray(8, 'k'), bytes(iv), CRYPT_DES, buf, 12, buf), CryptError::BadLength);
    // Eight bytes are a whole block for DES but only half a block for AES.
    EXPECT_EQ(cbcDecryptBlocks(QByteArray(16, 'k'), bytes(iv), CRYPT_AES, buf, 8, buf), CryptError::BadLength);
    // No bytes are no error here, unlike in cryptData, because there is no padding block to
    // expect.
    EXPECT_EQ(cbcDecryptBlocks(QByteArray(8, 'k'), bytes(iv), CRYPT_DES, buf, 0, buf), CryptError::None);
}
