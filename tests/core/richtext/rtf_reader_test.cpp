#include "core/richtext/RtfReader.h"
#include "core/richtext/TextAttributes.h"
#include "RunText.h"

#include <gtest/gtest.h>

namespace {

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
    RichText t = read("{\\rtf1 a\\par b\\line c\\page d\\tab e\\~f\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}");
    EXPECT_EQ(t.text(), QStringLiteral("a\nb\u2028c\fd\te\u00A0f\u2014\u2013\u2022\u2018\u2019\u201C\u201D"));
}

TEST(RtfReader, PlainTextAndOtherFilesAreNoRtf)
{
    QString error;
    EXPECT_FALSE(readRtf("Hallo Welt", &error).has_value());
    EXPECT_EQ(error, QStringLiteral("Keine RTF-Datei"));
    EXPECT_FALSE(looksLikeRtf("%PDF-1.4"));
    EXPECT_TRUE(looksLikeRtf("\n {\\rtf1}"));
}
