/*
 * Reads small RTF documents and compares the result with what is expected, either as plain text
 * or, where fonts, colours and paragraph formats matter, as the string describeRuns makes of the
 * runs. Nearly all tests go through read(), which reports a refusal as a test failure. Most are
 * tables of cases whose body is put between a shared head, which leaves the document's group open,
 * and a closing brace added in the loop. A new case therefore has to balance its own braces but
 * not close the document.
 */
#include "core/richtext/RtfReader.h"
#include "core/richtext/TextAttributes.h"
#include "RunText.h"

#include <gtest/gtest.h>

namespace {

// The EXPECT does not end the test, so a refused document goes on as an empty text instead of an
// access to an empty optional; the caller's comparison then fails as well, under the name of the
// case.
RichText read(const QByteArray& rtf)
{
    QString error;
    std::optional<RichText> t = readRtf(rtf, &error);
    EXPECT_TRUE(t.has_value()) << error.toStdString();
    return t.value_or(RichText());
}

} // namespace

// Files as programs on the Mac write them, read to the runs expected.
TEST(RtfReader, FilesAsMacProgramsWriteThem)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        // One bracket for each run: the text, a bar, font name and size, then the attributes that
        // are set. A stretch with unchanged attributes is one run, even if the file changes a
        // setting and back without text between.
        QString runs;
    };
    const Case cases[] = {
        {"text editor, bold and a colour",
         "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n"
         "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fswiss\\fcharset0 Helvetica-Bold;}\n"
         "{\\colortbl;\\red255\\green255\\blue255;\\red251\\green2\\blue7;}\n"
         "{\\*\\expandedcolortbl;;\\cssrgb\\c100000\\c14913\\c0;}\n"
         "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
         "\\deftab720\n"
         "\\pard\\pardeftab720\\partightenfactor0\n\n"
         "\\f0\\fs24 \\cf0 Hallo \n\\f1\\b \\cf2 Welt\n\\f0\\b0 \\cf0 !}",
         "[Hallo |Helvetica 12][Welt|Helvetica-Bold 12, rgb(251,2,7)][!|Helvetica 12]"},
        {"Mac Roman code page and a paragraph break",
         "{\\rtf1\\mac\\ansicpg10000\\cocoartf102\n{\\fonttbl\\f0\\fnil\\fcharset77 LucidaGrande;}\n"
         "{\\colortbl;\\red255\\green255\\blue255;}\n"
         "\\f0\\fs20 \\cf0 Gr\\'9f\\'a7e\\\nM\\'8arz}",
         "[Grüße\\nMärz|LucidaGrande 10]"},
        {"Windows-1252, the Euro sign and Unicode escapes",
         "{\\rtf1\\ansi\\ansicpg1252\\cocoartf1671\\cocoasubrtf600\n{\\fonttbl\\f0\\fswiss\\fcharset0 ArialMT;}\n"
         "\\f0\\fs22 Preis 10 \\'80, Stra\\'dfe \\uc0\\u8211  \\uc0\\u55357 \\u56832 }",
         QStringLiteral("[Preis 10 €, Straße – \U0001F600|ArialMT 11]")},
        {"Unicode with a fallback character to skip",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times-Roman;}}\\uc1\\f0\\fs24 A\\u8364?B\\u246\\'f6C}",
         QStringLiteral("[A€BöC|Times-Roman 12]")},
        {"italic, underline, strike-through, superscript",
         "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs24 a\\i b\\i0\\ul c\\ulnone\\strike d\\strike0"
         "\\super 2\\nosupersub\\sub x\\nosupersub\\up6 h\\up0 e}",
         "[a|Helvetica 12][b|Helvetica-Oblique 12][c|Helvetica 12, ul=1][d|Helvetica 12, strike=1]"
         "[2|Helvetica 12, super=1][x|Helvetica 12, super=-1][h|Helvetica 12, up=3][e|Helvetica 12]"},
        {"paragraph: centred, indents, tab stops, spacing",
         "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\pard\\tx566\\tqr\\tx4535\\li720\\fi-360\\ri240\\sb120\\sa240\\slleading40\\qc"
         "\\pardirnatural\\f0\\fs24 Kopf\\tab Mitte\\par\\pard Fuss}",
         "[Kopf\tMitte\\n|Helvetica 12, para(align=2 tab=28.3 tab=226.75/1 head=36 first=18 tail=-12 after=12 before=6 "
         "leading=2)][Fuss|Helvetica 12]"},
        {"a link field",
         "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\fs24 Siehe {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a\"}}"
         "{\\fldrslt example}} hier}",
         "[Siehe |Helvetica 12][example|Helvetica 12, link=https://example.org/a][ hier|Helvetica 12]"},
        {"unknown destinations, pictures and binary data are skipped",
         "{\\rtf1\\ansi{\\fonttbl\\f0 Courier;}{\\info{\\title Titel}}{\\*\\unknowndest stuff {nested}}"
         "\\f0\\fs24 A{\\pict\\pngblip\\bin4 {{{{}B{\\*\\generator Foo;}C\\line D}",
         QStringLiteral("[ABC\u2028D|Courier 12]")},
        {"no font table: Helvetica 12, as the platform's reader assumes",
         "{\\rtf1 Text \\{in Klammern\\} und \\\\}",
         "[Text {in Klammern} und \\|Helvetica 12]"},
        {"group scoping restores the format",
         "{\\rtf1{\\fonttbl\\f0 Helvetica;\\f1 Times-Roman;}\\f0\\fs24 a{\\f1\\b\\fs36 b}c}",
         "[a|Helvetica 12][b|Times-Bold 18][c|Helvetica 12]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeRuns(read(c.rtf)), c.runs);
    }
}

TEST(RtfReader, LineBreakKindsAndSpecialCharacters)
{
    // Each kind of break keeps a character of its own: \par a newline, \line U+2028, \page a form
    // feed. The one space after a control word ends the word and is not text, hence "\nb" without
    // a space.
    RichText t = read("{\\rtf1 a\\par b\\line c\\page d\\tab e\\~f\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}");
    EXPECT_EQ(t.text(), QStringLiteral("a\nb\u2028c\fd\te\u00A0f\u2014\u2013\u2022\u2018\u2019\u201C\u201D"));
}

TEST(RtfReader, PlainTextAndOtherFilesAreNoRtf)
{
    QString error;
    EXPECT_FALSE(readRtf("Hallo Welt", &error).has_value());
    EXPECT_EQ(error, QStringLiteral("Keine RTF-Datei"));
    EXPECT_FALSE(looksLikeRtf("%PDF-1.4"));
    // White space before the opening brace does not keep a file from being taken for RTF.
    EXPECT_TRUE(looksLikeRtf("\n {\\rtf1}"));
}

namespace {
// The document's page is 1252, but a font's \fcharset decides how the bytes set in it are read:
// \f0 stays Latin, while \f1 to \f8 each select a double-byte page. The last four use the Mac's
// own charset numbers for the same scripts.
const QByteArray asianFonts = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
                              "\\f1\\fnil\\fcharset128 HiraginoSans-W3;\\f2\\fnil\\fcharset129 AppleSDGothicNeo-Regular;"
                              "\\f3\\fnil\\fcharset134 STSongti-SC-Regular;\\f4\\fnil\\fcharset136 LiSongPro;"
                              "\\f5\\fnil\\fcharset78 Osaka;\\f6\\fnil\\fcharset79 LiHeiPro;\\f7\\fnil\\fcharset80 AppleGothic;"
                              "\\f8\\fnil\\fcharset102 STHeiti;}\n";
}

// Chinese, Japanese and Korean fonts: each pair of bytes is one character of
// the font's page, however the file splits it.
TEST(RtfReader, DoubleBytePagesOfAsianFonts)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString text;
    };
    const Case cases[] = {
        {"Shift-JIS, both bytes escaped", "\\f1\\fs24 \\'82\\'a0\\'82\\'a2 abc\\f0  \\'e4", QStringLiteral("あい abc ä")},
        {"Shift-JIS, a trail byte as it stands", "\\f1 \\'83A\\'83C", QStringLiteral("アイ")},
        {"Shift-JIS, an escaped backslash as trail byte", "\\f1 \\'81\\\\x", QStringLiteral("―x")},
        {"a character broken over two lines of the file", "\\f1 \\'82\r\n\\'a0", QStringLiteral("あ")},
        {"Hangul", "\\f2 \\'b0\\'a1", QStringLiteral("가")},
        {"GB2312", "\\f3 \\'d6\\'d0\\'ce\\'c4", QStringLiteral("中文")},
        {"Big5", "\\f4 \\'a4\\'a4\\'a4\\'e5", QStringLiteral("中文")},
        {"the Mac's Japanese", "\\f5 \\'82\\'a0", QStringLiteral("あ")},
        {"the Mac's traditional Chinese", "\\f6 \\'a4\\'a4", QStringLiteral("中")},
        {"the Mac's Korean", "\\f7 \\'b0\\'a1", QStringLiteral("가")},
        {"the Mac's simplified Chinese", "\\f8 \\'d6\\'d0", QStringLiteral("中")},
        {"fonts changing between characters", "\\f1 \\'82\\'a0\\f2 \\'b0\\'a1\\f3 \\'d6\\'d0", QStringLiteral("あ가中")},
        {"a lead byte without its trail byte", "\\f1 \\'82\\par x{\\'82}y", QStringLiteral("\uFFFD\nx\uFFFDy")},
        {"a Unicode escape with its two fallback bytes", "\\f1\\uc2 \\u12354 \\'82\\'a0\\uc1 \\u12356 ? .",
         QStringLiteral("あい .")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(asianFonts + c.body + "}").text(), c.text);
    }
}

TEST(RtfReader, DoubleByteDocumentPageAndFontNames)
{
    // \f0 has charset 0, so its bytes fall back to the document's page 932 and still give あ. The
    // name of \f1 is itself written in double bytes and must be decoded by that font's charset:
    // \'82\'6c is the full-width Ｍ.
    const RichText t = read("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 MS-Gothic;}"
                            "{\\f1\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}\\f0\\fs24 \\'82\\'a0\\f1 \\'82\\'a2}");
    EXPECT_EQ(describeRuns(t), QStringLiteral("[あ|MS-Gothic 12][い|ＭＳ 明朝 12]"));
}

// Table cells stay apart; each row is a paragraph.
TEST(RtfReader, TableCellsAndRows)
{
    const QByteArray head = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs24 ";
    // The definition of a row with three columns, one \cellx for each right edge. None of it may
    // show up in the text.
    const QByteArray row = "\\itap1\\trowd \\taflags1 \\trgaph108\\trleft-108 \\clvertalc \\clshdrawnil \\clwWidth2000"
                           "\\clftsWidth3 \\cellx2000\\clvertalc \\cellx4000\\clvertalc \\cellx6000\n";
    struct Case {
        const char* name;
        QByteArray body;
        QString text;
    };
    // A tab stands between cells, not after the last one, and \row ends the paragraph. Three cells
    // of which only the middle one holds B therefore give tab, B, tab, newline. In the last case
    // \row sits in a group of its own and must still end the row begun outside it.
    const Case cases[] = {
        {"as the Mac writes a table",
         "Kopf\\\n" + row + "\\pard\\intbl\\itap1\\pardeftab720\\partightenfactor0\n\\cf0 Schneider\\cell \n"
             "\\pard\\intbl\\itap1\\pardeftab720\\partightenfactor0\n\\cf0 Deutsche\\cell \n"
             "\\pard\\intbl\\itap1\\pardeftab720\\partightenfactor0\n\\cf0 Bank\\cell \\row\n" + row +
             "\\pard\\intbl\\itap1 Meier\\cell \\pard\\intbl\\itap1 Post\\cell \\pard\\intbl\\itap1 Bank\\cell \\lastrow\\row\n"
             "\\pard\\pardeftab720 Fuss",
         QStringLiteral("Kopf\nSchneider\tDeutsche\tBank\nMeier\tPost\tBank\nFuss")},
        {"empty cells", row + "\\intbl\\cell B\\cell \\cell \\row", QStringLiteral("\tB\t\n")},
        {"as other programs write a row", "\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell{\\trowd\\cellx1000\\cellx2000\\row}",
         QStringLiteral("A\tB\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(head + c.body + "}").text(), c.text);
    }
}

// What the Mac's text system writes beyond fonts and colours, read into the
// attributes and paragraph styles it names them by.
TEST(RtfReader, LineHeightsDecimalTabsColoursAndSizes)
{
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}"
                            "{\\colortbl;\\red255\\green255\\blue255;\\red255\\green255\\blue0;\\red0\\green0\\blue255;}\\f0\\fs24 ";
    struct Case {
        const char* name;
        QByteArray body;
        QString runs;
    };
    // With \slmult1 the value of \sl counts in 240ths of a line, so 360 is 1.5. Otherwise it is in
    // twentieths of a point: 300 is at least 15 points, and -300 exactly 15, kept as equal minimum
    // and maximum. \tqdec gives a right-aligned stop with the comma as terminator, for the next
    // \tx only. \fsmilli13333 replaces the 13.5 points of \fs27 by 13.333, and a later \fs24
    // replaces that in turn. align=4 is what a paragraph has when no alignment is given.
    const Case cases[] = {
        {"a line-height multiple of 1", "\\pard\\sl240\\slmult1 a", "[a|Helvetica 12, para(align=4 lines=1)]"},
        {"a line-height multiple of 1.5", "\\pard\\sl360\\slmult1 a", "[a|Helvetica 12, para(align=4 lines=1.5)]"},
        {"at least 15 points", "\\pard\\sl300\\slmult0 a", "[a|Helvetica 12, para(align=4 min=15)]"},
        {"at least, without \\slmult", "\\pard\\sl300 a", "[a|Helvetica 12, para(align=4 min=15)]"},
        {"exactly 15 points", "\\pard\\sl-300\\slmult0 a", "[a|Helvetica 12, para(align=4 min=15 max=15)]"},
        {"\\sl0 is single", "\\pard\\sl0\\slmult1 a", "[a|Helvetica 12]"},
        {"\\pard ends the spacing", "\\pard\\sl360\\slmult1 a\\par\\pard b",
         "[a\\n|Helvetica 12, para(align=4 lines=1.5)][b|Helvetica 12]"},
        {"a decimal tab", "\\pard\\tx566\\tqdec\\tx2835\\tqr\\tx4535 a",
         "[a|Helvetica 12, para(align=4 tab=28.3 tab=141.75/1/dec(,) tab=226.75/1)]"},
        {"background colour", "a\\cb2 b\\cb0 c\\chcbpat3 d",
         "[a|Helvetica 12][b|Helvetica 12, bg=rgb(255,255,0)][c|Helvetica 12][d|Helvetica 12, bg=rgb(0,0,255)]"},
        {"underline and strike-through colours", "\\ul\\ulc3 a\\ulnone\\ulc0\\strike\\strikec2 b\\strike0\\strikec0 c",
         "[a|Helvetica 12, ulc=rgb(0,0,255), ul=1][b|Helvetica 12, strikec=rgb(255,255,0), strike=1][c|Helvetica 12]"},
        {"\\plain ends them", "\\cb2\\ulc3 a\\plain b", "[a|Helvetica 12, bg=rgb(255,255,0), ulc=rgb(0,0,255)][b|Helvetica 12]"},
        {"sizes in thousandths of a point", "\\fs27 \\fsmilli13333 a\\fs24 b\\fsmilli10500 c",
         "[a|Helvetica 13.333][b|Helvetica 12][c|Helvetica 10.5]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeRuns(read(head + c.body + "}")), c.runs);
    }
}

TEST(RtfReader, UnicodeEscapesOfEveryPlane)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    // A negative value has 65536 added: -4064 becomes 61472, which is U+F020, and -10179 with
    // -8704 becomes the pair D83D DE00, joined to U+1F600. 1114111 is U+10FFFF, the last code
    // point; one more, or anything below -32768, gives U+FFFD.
    const Case cases[] = {
        {"negative values stand for 32768..65535", "\\uc0\\u-4064 \\u-1 \\u-32768 ", QStringLiteral("\uF020\uFFFF\u8000")},
        {"a surrogate pair written negative", "\\uc1\\u-10179?\\u-8704?", QStringLiteral("\U0001F600")},
        {"a character beyond the first plane as one number", "\\uc1\\u128512?\\u1114111?", QStringLiteral("\U0001F600\U0010FFFF")},
        {"beyond Unicode", "\\uc1\\u1114112?\\u-32769?", QStringLiteral("\uFFFD\uFFFD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read("{\\rtf1 " + c.rtf + "}").text(), c.text);
    }
}

// The Mac follows an attachment's group with a byte that stands for it; a
// text read from RTF holds no pictures, so neither does it hold that byte.
TEST(RtfReader, TheByteThatStandsForAPictureIsDropped)
{
    // Opens two groups and closes only the inner one, so each case supplies the outer closing
    // brace and can put the byte before or after it.
    const QByteArray picture = "{{\\NeXTGraphic Bild.png \\width2000 \\height1000 \\appleattachmentpadding0 \\appleembedtype0 "
                               "\\appleaqc\n}";
    struct Case {
        const char* name;
        QByteArray body;
        QString text;
    };
    // Only the first such byte directly after a picture is dropped, even when the outer group
    // closes in between: of two in a row the second stays as U+00AC, its meaning in page 1252.
    const Case cases[] = {
        {"a raw byte", "vor " + picture + "\xac}nach", QStringLiteral("vor nach")},
        {"an escaped byte", "vor " + picture + "\\'ac}nach", QStringLiteral("vor nach")},
        {"after a Word picture", "vor {\\*\\shppict{\\pict\\pngblip 89504e47}}\xac nach", QStringLiteral("vor  nach")},
        {"other text after a picture stays", "vor " + picture + "}\xac\xac nach", QStringLiteral("vor \u00AC nach")},
        {"the same byte elsewhere stays", "a \\'ac b \xac c", QStringLiteral("a \u00AC b \u00AC c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read("{\\rtf1\\ansi\\ansicpg1252 " + c.body + "}").text(), c.text);
    }
}
