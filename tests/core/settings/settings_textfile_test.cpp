/*
 * Writes short texts with writeTextFile, compares the bytes on disk and reads them back with
 * readTextFile, with the encoding either given or left to detection. The failure cases check the
 * result code, the message texts and that a file already there keeps its bytes. All paths lie
 * below dataFolder(), which the fixture supplies.
 */
#include "core/settings/TextFiles.h"
#include "support/SettingsFixture.h"

#include <gtest/gtest.h>

class TextFiles : public SettingsFixture {};

TEST_F(TextFiles, EachCodeWritesItsEncodingAndReadsBack)
{
    // Codes 0 and 1 both give UTF-8 and differ only in the leading EF BB BF, which reading has to
    // take off again. The euro sign shows the single-byte sets apart: 80 in Windows-1252, DB in
    // Mac Roman.
    struct Case {
        int code;
        QString text;
        QByteArray bytes;
        TextEncoding encoding;
    } cases[] = {
        {0, "Grüße", "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e", EncodingUtf8},
        {1, "Grüße", "Gr\xC3\xBC\xC3\x9F" "e", EncodingUtf8},
        {2, "Grüße", "Gr\xFC\xDF" "e", EncodingLatin1},
        {3, "10 €", "10 \x80", EncodingWindows1252},
        {4, "10 € – ä", "10 \xDB \xD0 \x8A", EncodingMacRoman},
    };
    for (const Case& c : cases) {
        QString path = dataFolder() + QString("text%1.txt").arg(c.code);
        ASSERT_TRUE(writeTextFile(c.text, path, c.code).ok()) << c.code;
        EXPECT_EQ(fileBytes(path), c.bytes) << "code " << c.code;
        EXPECT_EQ(readTextFile(path, c.encoding).value, c.text) << "code " << c.code;
    }
}

TEST_F(TextFiles, WhatCannotBeWrittenLeavesTheOldFile)
{
    QString path = dataFolder() + "alt.txt";
    ASSERT_TRUE(writeBytes(path, "alter Inhalt"));
    // Code 2 is Latin-1. The old content is put there first, so a file emptied before the text was
    // converted would show up below.
    IoResult r = writeTextFile("5 €", path, 2);
    EXPECT_EQ(r.code(), -2) << "no euro sign in Latin-1";
    ASSERT_EQ(r.texts().size(), 1);
    EXPECT_TRUE(r.texts()[0].startsWith(QStringLiteral("„%1“||").arg(path))) << r.texts()[0].toStdString();
    EXPECT_EQ(fileBytes(path), "alter Inhalt");
    r = writeTextFile("x", path, 5);
    EXPECT_EQ(r.code(), -3) << "an unknown code writes nothing";
    EXPECT_TRUE(r.texts().isEmpty());
    EXPECT_EQ(fileBytes(path), "alter Inhalt");

    // The folder "kein" is not made beforehand, so creating the file fails.
    r = writeTextFile("x", dataFolder() + "kein/Ordner.txt", 1);
    EXPECT_EQ(r.code(), -1);
    EXPECT_TRUE(r.failureText().contains(QStringLiteral("kann nicht angelegt werden")));
}

TEST_F(TextFiles, DetectionFallsBackToMacRoman)
{
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\xEF\xBB\xBF\xC3\xA4", "ä"},        // UTF-8 with mark
        {"\xC3\xA4rger", "ärger"},            // plain UTF-8
        {QByteArray::fromHex("fffee400"), "ä"}, // UTF-16 with mark
        {"\x8A" "rger", "ärger"},             // not UTF-8: Mac Roman
        {"", ""},
    };
    for (const Case& c : cases) {
        QString path = dataFolder() + "in.txt";
        ASSERT_TRUE(writeBytes(path, c.bytes));
        QString got = readTextFile(path).value;
        // Null stands for a failed read, and QString's == takes null and empty as equal. Without
        // this line the empty file could come back as null unnoticed.
        EXPECT_FALSE(got.isNull());
        EXPECT_EQ(got, c.text) << c.bytes.toHex().toStdString();
    }
}

TEST_F(TextFiles, ReadErrorsGiveNullAndTheirMessage)
{
    IoValue<QString> missing = readTextFile(dataFolder() + "fehlt.txt");
    EXPECT_TRUE(missing.value.isNull());
    EXPECT_EQ(missing.result.texts(),
              QStringList(QStringLiteral("„%1fehlt.txt“||kann nicht geöffnet werden (nicht vorhanden)").arg(dataFolder())));
    QString path = dataFolder() + "bad.txt";
    // C3 opens a two-byte sequence, but "(" is no continuation byte.
    ASSERT_TRUE(writeBytes(path, "\xC3("));
    IoValue<QString> bad = readTextFile(path, EncodingUtf8);
    EXPECT_TRUE(bad.value.isNull()) << "invalid UTF-8 when UTF-8 is asked for";
    EXPECT_FALSE(bad.result.ok());
    EXPECT_TRUE(prompts.shown.empty()) << "the caller shows it";
}
