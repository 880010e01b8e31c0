/*
 * Checks cryptData against published vectors and against itself, first for correct input and then
 * for damaged text, wrong keys and keys or IVs that are too short. The vector table feeds a
 * parameterized test, while the other tests share one 16-byte key and IV that suit all three
 * ciphers. The cryptAll tests look at the layer above, which turns an error into a message for the
 * user and replaces an unknown type. The last test covers wiping memory.
 */
#include "core/state/Globals.h"
#include "core/crypto/Crypt.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Key, IV and both texts are hex strings, decoded by the test.
struct KnownAnswer {
    const char* name;
    int type;
    const char* key;
    const char* iv;
    const char* plain;
    const char* cipher;  // the CBC blocks before the padding block
};

// Published vectors: FIPS 81 (DES CBC), the all-zero DES key (a weak key that
// stored data may use), Schneier's Blowfish vectors (single blocks: with a zero
// IV the first CBC block is the plain block cipher), NIST SP 800-38A F.2.1 (AES-128 CBC).
const KnownAnswer knownAnswers[] = {
    {"des_fips81", CRYPT_DES, "0123456789abcdef", "1234567890abcdef",
     "4e6f77206973207468652074696d6520666f7220616c6c20",
     "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"},
    {"des_weak_zero_key", CRYPT_DES, "0000000000000000", "0000000000000000", "0000000000000000",
     "8ca64de9c1b123a7"},
    {"blowfish_zero", CRYPT_BLOWFISH, "0000000000000000", "0000000000000000", "0000000000000000",
     "4ef997456198dd78"},
    {"blowfish_ones", CRYPT_BLOWFISH, "ffffffffffffffff", "0000000000000000", "ffffffffffffffff",
     "51866fd5b85ecb8a"},
    {"blowfish_3000", CRYPT_BLOWFISH, "3000000000000000", "0000000000000000", "1000000000000001",
     "7d856f9a613063f2"},
    {"blowfish_0123", CRYPT_BLOWFISH, "0123456789abcdef", "0000000000000000", "1111111111111111",
     "61f9c3802281b096"},
    {"aes128_sp800_38a", CRYPT_AES, "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
};

// googletest finds this by its name and prints the case by its own name in place of the raw bytes
// of the struct.
void PrintTo(const KnownAnswer& v, std::ostream* os) { *os << v.name; }

class KnownAnswerTest : public testing::TestWithParam<KnownAnswer> {};

TEST_P(KnownAnswerTest, EncryptsToVectorAndBack)
{
    const KnownAnswer& v = GetParam();
    const QByteArray plain = hex(v.plain), expected = hex(v.cipher);
    // The block length also is the length of the padding here, because the vectors consist of
    // whole blocks.
    const int block = cipherSizes(v.type).blockLength;
    CryptResult enc = cryptData(plain, true, hex(v.key), hex(v.iv), v.type);
    ASSERT_TRUE(enc.ok());
    // Whole blocks of input get one whole block of padding.
    ASSERT_EQ(enc.data.size(), plain.size() + block);
    // The padding block is cut off, since the table does not list it. Compared as hex, a mismatch
    // can be read against the table.
    EXPECT_EQ(enc.data.left(expected.size()).toHex(), expected.toHex());
    CryptResult dec = cryptData(enc.data, false, hex(v.key), hex(v.iv), v.type);
    ASSERT_TRUE(dec.ok());
    EXPECT_EQ(dec.data, plain);
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Vectors, KnownAnswerTest, testing::ValuesIn(knownAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

const QByteArray key16 = hex("000102030405060708090a0b0c0d0e0f");
const QByteArray iv16 = hex("f0e0d0c0b0a090807060504030201000");

TEST(Crypt, RoundTripsEveryLengthUpToThreeBlocks)
{
    for (int type : {CRYPT_DES, CRYPT_BLOWFISH, CRYPT_AES}) {
        const int block = cipherSizes(type).blockLength;
        // 33 bytes are two AES blocks and one byte, or four blocks of 8 and one byte, so the step
        // over a block boundary occurs with both sizes.
        for (int n = 0; n <= 33; ++n) {
            QByteArray plain(n, '\0');
            for (int i = 0; i < n; ++i) plain[i] = char(i * 37 + 11);
            CryptResult enc = cryptData(plain, true, key16, iv16, type);
            ASSERT_TRUE(enc.ok());
            // There is always padding: with blocks of 8, 7 bytes give 8 and 8 bytes give 16.
            EXPECT_EQ(enc.data.size(), (n / block + 1) * block) << type << " " << n;
            CryptResult dec = cryptData(enc.data, false, key16, iv16, type);
            ASSERT_TRUE(dec.ok()) << type << " " << n;
            EXPECT_EQ(dec.data, plain) << type << " " << n;
        }
    }
}

TEST(Crypt, EmptyInputIsOneBlockOfPadding)
{
    CryptResult des = cryptData(QByteArray(), true, key16, iv16, CRYPT_DES);
    ASSERT_TRUE(des.ok());
    EXPECT_EQ(des.data.size(), 8);
    CryptResult aes = cryptData(QByteArray(), true, key16, iv16, CRYPT_AES);
    ASSERT_TRUE(aes.ok());
    EXPECT_EQ(aes.data.size(), 16);
    // The block of padding decrypts to an empty text with success. An empty cipher text, in
    // contrast, is an error.
    CryptResult back = cryptData(des.data, false, key16, iv16, CRYPT_DES);
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(back.data.isEmpty());
}

TEST(Crypt, EveryIvByteMatters)
{
    const QByteArray plain("Rechnung 2026/0815");
    for (int type : {CRYPT_DES, CRYPT_AES}) {
        const int block = cipherSizes(type).blockLength;
        const QByteArray base = cryptData(plain, true, key16, iv16, type).data;
        // Only as many bytes as the cipher has in a block: 8 for DES, 16 for AES.
        for (int i = 0; i < block; ++i) {
            // Copied afresh each time, so exactly one bit differs from the base.
            QByteArray iv = iv16;
            iv[i] = char(iv[i] ^ 0x01);
            CryptResult enc = cryptData(plain, true, key16, iv, type);
            // The IV is XORed into the first block before encryption, and chaining carries the
            // change on into the later ones.
            EXPECT_NE(enc.data, base) << type << " byte " << i;
            EXPECT_EQ(cryptData(enc.data, false, key16, iv, type).data, plain);
        }
        // Bytes beyond the block length are not read.
        QByteArray longer = iv16 + QByteArray("extra");
        EXPECT_EQ(cryptData(plain, true, key16, longer, type).data, base);
    }
}

TEST(Crypt, AesNeedsTheWhole16ByteIvBlock)
{
    // The security entry: an IV block whose last 7 bytes differ must not decrypt it.
    const QByteArray secret("MasterPW-Eintrag und weitere Einstellungen");
    CryptResult enc = cryptData(secret, true, key16, iv16, CRYPT_AES);
    QByteArray otherTail = iv16;
    otherTail[15] = char(otherTail[15] ^ 0x80);
    CryptResult dec = cryptData(enc.data, false, key16, otherTail, CRYPT_AES);
    // A wrong IV spoils only the first block. The padding sits in the third, so decryption still
    // succeeds; what differs is byte 15, the g of Eintrag. That is why the test looks at the data
    // and does not demand an error.
    EXPECT_FALSE(dec.ok() && dec.data == secret);
    EXPECT_EQ(cryptData(enc.data, false, key16, iv16, CRYPT_AES).data, secret);
}

TEST(Crypt, DamageIsRefusedNotReturnedAsGarbage)
{
    const QByteArray plain("Kundendaten: Müller GmbH, Konto 4711");
    for (int type : {CRYPT_DES, CRYPT_BLOWFISH, CRYPT_AES}) {
        const QByteArray enc = cryptData(plain, true, key16, iv16, type).data;
        const int block = cipherSizes(type).blockLength;

        QByteArray wrongKey = key16;
        // DES ignores the lowest bit of each key byte, so flipping that alone would leave the key
        // the same. 0x55 changes higher bits too.
        wrongKey[0] = char(wrongKey[0] ^ 0x55);
        CryptResult r = cryptData(enc, false, wrongKey, iv16, type);
        EXPECT_EQ(r.error, CryptError::BadPadding) << type;
        // The garbled text must not reach the caller along with the error.
        EXPECT_TRUE(r.data.isEmpty());

        QByteArray flipped = enc;
        // A changed bit in the last cipher block garbles that whole block when decrypted, and with
        // it the padding.
        flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 0x20);
        EXPECT_EQ(cryptData(flipped, false, key16, iv16, type).error, CryptError::BadPadding) << type;

        // One byte less is no multiple of the block and is found by the length alone.
        EXPECT_EQ(cryptData(enc.left(enc.size() - 1), false, key16, iv16, type).error, CryptError::BadLength);
        EXPECT_EQ(cryptData(enc.left(enc.size() - block), false, key16, iv16, type).error,
                  CryptError::BadPadding)
            << type;  // cut at a block boundary: the last block left is not padding
        // Even an empty text encrypts to one block, so no bytes at all cannot be cipher text.
        EXPECT_EQ(cryptData(QByteArray(), false, key16, iv16, type).error, CryptError::BadLength);
    }
}

TEST(Crypt, ShortKeyOrIvIsRefusedNotOverRead)
{
    // One byte less than the cipher needs, with the rest of the input in order, so the error can
    // come only from the key.
    EXPECT_EQ(cryptData("x", true, key16.left(7), iv16, CRYPT_DES).error, CryptError::KeyTooShort);
    EXPECT_EQ(cryptData("x", true, key16.left(15), iv16, CRYPT_AES).error, CryptError::KeyTooShort);
    EXPECT_EQ(cryptData("x", true, key16, iv16.left(8), CRYPT_AES).error, CryptError::IvTooShort);
    // Exactly 8 bytes of each are enough for DES; the limit itself is allowed.
    EXPECT_TRUE(cryptData("x", true, key16.left(8), iv16.left(8), CRYPT_DES).ok());
}

// A suite of its own, because these tests need the fixture and googletest does not let TEST and
// TEST_F share a suite name.
class CryptAllTest : public GlobalsFixture {};

TEST_F(CryptAllTest, FailureGivesNoDataAndItsMessageInGerman)
{
    const QByteArray enc = *cryptAll("Beleg", true, key16, iv16, CRYPT_DES).data;
    QByteArray wrongKey = key16;
    wrongKey[3] = 'x';
    CryptAllResult bad = cryptAll(enc, false, wrongKey, iv16, CRYPT_DES);
    // A failure leaves the optional unset, which tells it apart from a success with an empty text.
    EXPECT_FALSE(bad.data.has_value());
    EXPECT_FALSE(bad.result.ok());
    EXPECT_EQ(bad.result.texts(), QStringList(QStringLiteral(
                                      "Ver- oder Entschlüsselung fehlgeschlagen: falscher Schlüssel oder beschädigte Daten.")));
    // cryptAll only returns the message; if it opened a prompt as well, the user would see it
    // twice.
    EXPECT_TRUE(prompts.shown.empty()) << "the caller shows it";
    CryptAllResult good = cryptAll(enc, false, key16, iv16, CRYPT_DES);
    EXPECT_TRUE(good.result.ok());
    // Success is silent, so a caller can show whatever texts come back without checking first.
    EXPECT_TRUE(good.result.texts().isEmpty());
    EXPECT_EQ(*good.data, QByteArray("Beleg"));
}

TEST_F(CryptAllTest, WrongTypeIsNotedAndWorksAsAes)
{
    const QByteArray aes = *cryptAll("Beleg", true, key16, iv16, CRYPT_AES).data;
    // One type that is defined but names no cipher, and one number outside the known types.
    for (int type : {int(CRYPT_NO), 9}) {
        SCOPED_TRACE(type);
        CryptAllResult r = cryptAll("Beleg", true, key16, iv16, type);
        // The replacement counts as success, so a caller that looks only at ok() does not learn of
        // it. The note is what tells.
        EXPECT_TRUE(r.result.ok());
        // Key, IV and text are the same, so equal bytes prove that AES was really used.
        EXPECT_EQ(*r.data, aes);
        ASSERT_EQ(r.result.messages().size(), 1u);
        EXPECT_EQ(r.result.messages()[0].level, IoResult::Level::Note);
        EXPECT_TRUE(r.result.messages()[0].text.contains(QStringLiteral("es wird AES-128 verwendet")));
    }
}

TEST(SecureWipe, ClearsAndEmpties)
{
    QByteArray k("geheim");
    // data() makes sure that k has a writable buffer of its own, so the wipe does not touch a
    // shared one. The pointer is not used after k is wiped below.
    char* p = k.data();
    secureWipe(p, 3);
    // Only the three bytes asked for become zero. The length is given because the expected text
    // starts with zero bytes and would otherwise count as empty.
    EXPECT_EQ(QByteArray(p, 6), QByteArray("\0\0\0eim", 6));
    secureWipe(k);
    EXPECT_TRUE(k.isEmpty());
}

} // namespace
