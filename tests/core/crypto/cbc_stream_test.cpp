// CBC encryption handed its text in pieces gives the bytes of one call on the whole.
#include "core/crypto/Crypt.h"

#include <gtest/gtest.h>

TEST(CbcEncryptor, PiecesGiveTheCipherTextOfTheWhole)
{
    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray iv = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");
    struct Case {
        int type;
        qsizetype length, piece;
    };
    // Lengths of 0, 7, 8 and 9 lie around one DES block; the others need several calls or end in a
    // short piece. Each piece size is a multiple of its block, so update gets whole blocks.
    for (const Case c : {Case{CRYPT_DES, 0, 8}, Case{CRYPT_DES, 7, 8}, Case{CRYPT_DES, 8, 8}, Case{CRYPT_DES, 9, 8},
                         Case{CRYPT_DES, 100003, 4096}, Case{CRYPT_AES, 33, 16}, Case{CRYPT_AES, 70000, 32768},
                         Case{CRYPT_BLOWFISH, 1025, 512}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.length << " bytes in pieces of " << c.piece);
        QByteArray plain(c.length, '\0');
        for (qsizetype i = 0; i < c.length; ++i) plain[i] = char(i * 31 + (i >> 7));
        CbcEncryptor e(key, iv, c.type);
        ASSERT_EQ(e.error(), CryptError::None);
        // Room for the padding as well: 9 bytes under DES give 16.
        QByteArray out(qsizetype(e.cipherLength(c.length)), '\0');
        auto* p = reinterpret_cast<const uint8_t*>(plain.constData());
        auto* o = reinterpret_cast<uint8_t*>(out.data());
        qsizetype at = 0;
        // Stops while a full piece is still left, so finish gets the end of the text. With 8 bytes
        // in pieces of 8, update is not called at all and finish writes 16 bytes.
        for (; c.length - at > c.piece; at += c.piece) e.update(p + at, size_t(c.piece), o + at);
        // finish returns the bytes it wrote, padding included; added to those from update they
        // must fill the buffer exactly.
        EXPECT_EQ(qsizetype(e.finish(p + at, size_t(c.length - at), o + at)) + at, out.size());
        EXPECT_EQ(out, cryptData(plain, true, key, iv, c.type).data);
        EXPECT_EQ(cryptData(out, false, key, iv, c.type).data, plain);
    }
    EXPECT_EQ(CbcEncryptor(key.left(4), iv, CRYPT_DES).error(), CryptError::KeyTooShort);
    // Eight IV bytes would do for DES, but an AES block needs 16.
    EXPECT_EQ(CbcEncryptor(key, iv.left(8), CRYPT_AES).error(), CryptError::IvTooShort);
}
