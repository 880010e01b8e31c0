/*
 * Feeds readRtf broken, oversized and randomly damaged input and checks how it answers: either
 * with a text, or with no text and a message in the caller's string. The fixed cases pin the exact
 * message of a refusal, while the random tests damage a copy of a good document and ask only that
 * a refusal gives some message. A crash or a hang has no check of its own; it shows as the test
 * program dying or standing still.
 */
#include "core/richtext/RtfReader.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

// Untrusted files: every one of these is refused with a message, none crashes.
TEST(RtfHostile, RefusedWithAMessage)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        const char* error;
    };
    // The second case opens 302 groups, so the depth limit lies below that and has to count the
    // braces of skipped groups too. 4294967296 is 2^32 and would become 0 if it were cut to 32
    // bits, so the overflow must be noticed while the digits are read, not in the result.
    const Case cases[] = {
        {"nesting beyond the limit", "{\\rtf1 " + QByteArray(100000, '{') + QByteArray(100000, '}') + "}",
         "RTF-Datei ist zu tief verschachtelt"},
        {"nesting inside a skipped destination", "{\\rtf1{\\*\\x" + QByteArray(300, '{') + QByteArray(300, '}') + "}}",
         "RTF-Datei ist zu tief verschachtelt"},
        {"a huge number", "{\\rtf1\\fs99999999999 x}", "RTF-Datei enthält eine zu große Zahl"},
        {"a number beyond 32 bits", "{\\rtf1\\fs4294967296 x}", "RTF-Datei enthält eine zu große Zahl"},
        {"binary data longer than the file", "{\\rtf1{\\pict\\bin2000000 abc}}", "RTF-Datei ist unvollständig"},
        {"a negative binary length", "{\\rtf1{\\pict\\bin-5 abc}}", "RTF-Datei ist unvollständig"},
        {"cut off in the middle", "{\\rtf1{\\fonttbl\\f0 Helvetica;}\\f0 Hallo", "RTF-Datei ist unvollständig"},
        {"cut off in an escape", "{\\rtf1 Hallo \\'f", "RTF-Datei ist unvollständig"},
        {"cut off after a backslash", "{\\rtf1 Hallo \\", "RTF-Datei ist unvollständig"},
        {"a bad hex escape", "{\\rtf1 \\'zz}", "RTF-Datei enthält ein ungültiges Zeichen"},
        {"a closing brace too many", "{\\rtf1 a}}", ""},  // text after the document's group is ignored
        {"too many tab stops", "{\\rtf1\\pard" + QByteArray("\\tx100").repeated(300) + " a}",
         "RTF-Datei hat zu viele Tabulatoren"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        std::optional<RichText> t = readRtf(c.rtf, &error);
        // A case without a message is one that must be read.
        if (*c.error) {
            EXPECT_FALSE(t.has_value());
            EXPECT_EQ(error, QString::fromUtf8(c.error));
        } else {
            EXPECT_TRUE(t.has_value()) << error.toStdString();
        }
    }
}

TEST(RtfHostile, HugeValuesAreBoundedNotTrusted)
{
    // 2000000000 still fits a signed 32-bit integer, so unlike the numbers refused above it gets
    // as far as the size, the indent and the colour index. There is no colour table here, so that
    // index has no entry to point at.
    std::optional<RichText> t = readRtf("{\\rtf1\\fs2000000000\\li2000000000\\cf2000000000 x}");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->text(), QStringLiteral("x"));
}

// Random damage to a real file: read or refused, never a crash or a hang.
TEST(RtfHostile, RandomDamage)
{
    const QByteArray good =
        "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}"
        "{\\colortbl;\\red255\\green255\\blue255;}\\pard\\tx566\\qc\\f0\\fs24 \\cf1 A\\'e4{\\field{\\*\\fldinst{HYPERLINK \"x\"}}"
        "{\\fldrslt y}}\\u8364 z\\\nend}";
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    QRandomGenerator rng(4711);
    for (int round = 0; round < 3000; ++round) {
        QByteArray d = good;
        const int edits = 1 + int(rng.bounded(4));
        for (int e = 0; e < edits; ++e) {
            // Drawn anew for each edit because the length changes. Four edits remove at most 32
            // bytes, far fewer than the document has, so the size never reaches 0 and pos is a
            // valid index.
            const int pos = int(rng.bounded(uint32_t(d.size())));
            switch (rng.bounded(3)) {
            case 0: d[pos] = char(rng.bounded(256)); break;
            case 1: d.remove(pos, 1 + int(rng.bounded(8))); break;
            default: d.insert(pos, "{\\bin9 \\u-1\\'"[rng.bounded(12)]); break;
            }
        }
        QString error;
        std::optional<RichText> t = readRtf(d, &error);
        if (!t) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

// The same for Asian fonts' byte pairs, tables and pictures.
TEST(RtfHostile, RandomDamageOfDoubleBytesTablesAndPictures)
{
    const QByteArray good =
        "{\\rtf1\\ansi\\ansicpg932{\\fonttbl\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72;\\f1\\fnil\\fcharset136 LiSongPro;}"
        "\\f0 \\'82\\'a0\\'83A\\f1 \\'a4\\'a4\\uc2\\u20013 \\'a4\\'a4\\trowd\\cellx100\\intbl a\\cell b\\cell\\row"
        "{{\\NeXTGraphic x.png \\width20}\xac}\\pard\\sl-240\\slmult0\\tqdec\\tx100\\cb1\\fsmilli12500 \\u128512 z}";
    QRandomGenerator rng(815);
    for (int round = 0; round < 3000; ++round) {
        QByteArray d = good;
        const int edits = 1 + int(rng.bounded(4));
        for (int e = 0; e < edits; ++e) {
            const int pos = int(rng.bounded(uint32_t(d.size())));
            switch (rng.bounded(3)) {
            case 0: d[pos] = char(rng.bounded(256)); break;
            case 1: d.remove(pos, 1 + int(rng.bounded(8))); break;
            default: d.insert(pos, "{}\\'8\xac\\cell\\row"[rng.bounded(14)]); break;
            }
        }
        QString error;
        std::optional<RichText> t = readRtf(d, &error);
        if (!t) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}
