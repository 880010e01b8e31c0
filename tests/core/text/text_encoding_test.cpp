/*
 * Decodes and encodes short byte strings directly, then goes the same way through text files. A
 * mark at the start settles the encoding, and for UTF-16 the byte order; without one, detection
 * tries UTF-8 and then takes Mac Roman. Input that breaks the encoding its mark names is refused
 * with a reason, not read as something else. A leading U+FEFF that belongs to the text is kept
 * apart from the mark and survives the round trip.
 */
#include "core/settings/TextFiles.h"
#include "core/text/TextEncoding.h"
#include "support/SettingsFixture.h"

#include <gtest/gtest.h>

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }
} // namespace

TEST(TextEncoding, BrokenUtf16IsRefusedNamingTheEncoding)
{
    struct Case {
        const char* what;
        QByteArray bytes;  // with a byte-order mark, so detection takes them as UTF-16 too
        // Byte positions count from 0 and include the mark: in FF FE 41 00 00 D8 the lone
        // surrogate begins at byte 4. Of two high surrogates the first is named, because the
        // second one has its partner.
        const char* where; // expected in the message
    } cases[] = {
        {"odd last byte", hex("fffe410042"), "mitten in einem Zeichen"},
        {"odd last byte, big-endian", hex("feff004142"), "mitten in einem Zeichen"},
        {"high surrogate at the end", hex("fffe410000d8"), "an Byte 4"},
        {"low surrogate alone", hex("fffe00dc4100"), "an Byte 2"},
        {"high surrogate before a letter", hex("feff00410041d8000041"), "an Byte 6"},
        {"two high surrogates", hex("fffe00d800d800dc"), "an Byte 2"},
    };
    for (const Case& c : cases) {
        QString why;
        EXPECT_FALSE(decodeText(c.bytes, EncodingUtf16, &why)) << c.what;
        EXPECT_TRUE(why.contains("UTF-16") && why.contains(c.where)) << c.what << ": " << why.toStdString();
        // Emptied so that the message of the first call cannot satisfy the checks on the second.
        why.clear();
        EXPECT_FALSE(decodeDetected(c.bytes, &why)) << c.what << " (detected)";
        EXPECT_TRUE(why.contains("UTF-16") && why.contains(c.where)) << c.what << ": " << why.toStdString();
    }
}

TEST(TextEncoding, ValidUtf16ReadsInTheOrderOfItsMark)
{
    // U+1F600 lies outside the 16-bit range and becomes the pair D83D DE00, stored as 3D D8 00 DE
    // in little-endian order.
    const QString smile = QString::fromUcs4(U"a\U0001F600");
    EXPECT_EQ(decodeText(hex("fffe61003dd800de"), EncodingUtf16), smile);
    EXPECT_EQ(decodeText(hex("feff0061d83dde00"), EncodingUtf16), smile);
    EXPECT_EQ(decodeText(hex("61003dd800de"), EncodingUtf16), smile) << "little-endian without a mark";
    EXPECT_EQ(decodeDetected(hex("feff0061d83dde00")), smile);
    // A mark with nothing behind it is a valid empty text, not a failure.
    EXPECT_EQ(decodeText(hex("fffe"), EncodingUtf16), QString(""));
}

TEST(TextEncoding, LeadingByteOrderMarkCharacterSurvivesARoundTrip)
{
    // Here U+FEFF is the first character of the text, though its bytes are the same as those of a
    // mark.
    const QString text = QString(QChar(0xFEFF)) + QStringLiteral("Grüße");
    for (TextEncoding enc : {EncodingUtf8, EncodingUtf16}) {
        std::optional<QByteArray> bytes = encodeText(text, enc);
        ASSERT_TRUE(bytes);
        if (enc == EncodingUtf16) {
            EXPECT_TRUE(bytes->startsWith("\xFF\xFE\xFF\xFE")) << "a mark, then the character";
            EXPECT_EQ(decodeDetected(*bytes), text);
        }
        EXPECT_EQ(decodeText(*bytes, enc), text) << int(enc);
    }
    // UTF-8 files of code 0 carry a mark of their own before the text.
    QByteArray marked = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // Decoding takes off one mark only. Of the two EF BB BF in a row, the second is the text's own
    // character.
    EXPECT_EQ(decodeText(marked, EncodingUtf8), text);
    EXPECT_EQ(decodeDetected(marked), text);
}

TEST(TextEncoding, UnpairedSurrogatesAreNotWritten)
{
    // The surrogate follows "ab" and is reported as place 3, so places in a text count from 1,
    // unlike the byte positions above.
    const QString broken = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("c");
    for (TextEncoding enc : {EncodingUtf8, EncodingUtf16}) {
        QString why;
        EXPECT_FALSE(encodeText(broken, enc, &why)) << int(enc);
        EXPECT_TRUE(why.contains(enc == EncodingUtf8 ? "UTF-8" : "UTF-16") && why.contains("Stelle 3"))
            << why.toStdString();
    }
}

TEST(TextEncoding, DetectionWithoutAMark)
{
    EXPECT_EQ(decodeDetected("\xC3\xA4rger"), QStringLiteral("ärger")) << "valid UTF-8";
    EXPECT_EQ(decodeDetected("\x8A" "rger"), QStringLiteral("ärger")) << "else Mac Roman";
    QByteArray everyByte;
    // From 80 on these bytes are not valid UTF-8, so detection goes on to Mac Roman. The zero byte
    // at the front must not end the text, or the size would not be 256.
    for (int b = 0; b < 256; ++b) everyByte.append(char(b));
    std::optional<QString> all = decodeDetected(everyByte);
    ASSERT_TRUE(all) << "Mac Roman has a character for every byte";
    EXPECT_EQ(all->size(), 256);
    QString why;
    // The mark settles on UTF-8, so the broken C3 behind it is an error. Without the mark, invalid
    // UTF-8 is read as Mac Roman.
    EXPECT_FALSE(decodeDetected("\xEF\xBB\xBF\xC3(", &why)) << "a UTF-8 mark before broken UTF-8 is not Mac Roman";
    EXPECT_TRUE(why.contains("UTF-8")) << why.toStdString();
}

class TextFileEncoding : public SettingsFixture {};

TEST_F(TextFileEncoding, ImportedFileWithABrokenUtf16MarkIsRefusedWithItsReason)
{
    QString path = dataFolder() + "import.txt";
    // A mark, then "A" and "B", then a high surrogate with nothing after it.
    ASSERT_TRUE(writeBytes(path, hex("fffe4100420000d8")));
    IoValue<QString> got = readTextFile(path);
    EXPECT_TRUE(got.value.isNull()) << "not read as Mac Roman instead";
    EXPECT_FALSE(got.result.ok());
    EXPECT_TRUE(got.result.failureText().contains("UTF-16")) << got.result.failureText().toStdString();
}

TEST_F(TextFileEncoding, LeadingByteOrderMarkCharacterSurvivesTheFile)
{
    const QString text = QString(QChar(0xFEFF)) + QStringLiteral("Zeile");
    QString path = dataFolder() + "bom.txt";
    ASSERT_TRUE(writeTextFile(text, path, 0).ok());
    // The first three bytes are the mark that code 0 writes, the next three the text's own U+FEFF.
    EXPECT_EQ(fileBytes(path).left(6), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"));
    EXPECT_EQ(readTextFile(path).value, text);
    EXPECT_EQ(readTextFile(path, EncodingUtf8).value, text);
}
