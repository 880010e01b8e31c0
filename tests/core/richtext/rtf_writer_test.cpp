/*
 * Writes texts with writeRtf, reads them back with readRtf and expects the same text with the same
 * attributes. The texts are either built here from attribute dictionaries or first read from RTF.
 * Since a round trip would miss a mistake that reader and writer share, some tests also look for
 * exact pieces of the written bytes. The values are chosen so that RTF's units can hold them;
 * others would come back rounded and not compare equal.
 */
#include "core/richtext/RtfReader.h"
#include "core/richtext/RtfWriter.h"
#include "core/richtext/TextAttributes.h"
#include "RunText.h"

#include <gtest/gtest.h>

namespace {

Dict attrs(const QString& font, double size)
{
    Dict d;
    d.set(textattr::font(), fontValue(FontChoice{font, size, std::nullopt}));
    return d;
}

RichText roundTrip(const RichText& t)
{
    QString error;
    std::optional<RichText> back = readRtf(writeRtf(t), &error);
    EXPECT_TRUE(back.has_value()) << error.toStdString();
    return back.value_or(RichText());
}

} // namespace

// Every attribute the program stores comes back as it was written.
TEST(RtfWriter, RoundTripOfEveryStoredAttribute)
{
    // Lengths are written in twentieths of a point, so 28.35 becomes 567 and survives exactly. The
    // first line's 18 is written relative to the head indent of 36, as -360, and the negative tail
    // becomes a positive \ri.
    ParagraphFormat para;
    para.alignment = AlignRight;
    para.tabs = {{28.35, AlignLeft}, {200, AlignRight}, {300, AlignCenter}};
    para.headIndent = 36;
    para.firstLineHeadIndent = 18;
    para.tailIndent = -24;
    para.lineSpacing = 2;
    para.paragraphSpacing = 6;
    para.paragraphSpacingBefore = 3;

    struct Case {
        const char* name;
        // Changes a dictionary that already holds Helvetica 12, so a case names only what differs.
        std::function<void(Dict&)> set;
    };
    const Case cases[] = {
        {"plain", [](Dict&) {}},
        {"bold", [](Dict& d) { d.set(textattr::font(), fontValue(FontChoice{"Helvetica-Bold", 12, std::nullopt})); }},
        {"italic", [](Dict& d) { d.set(textattr::font(), fontValue(FontChoice{"Times-Italic", 10.5, std::nullopt})); }},
        {"bold italic, unknown family", [](Dict& d) { d.set(textattr::font(), fontValue(FontChoice{"Optima-BoldItalic", 14, std::nullopt})); }},
        {"colour", [](Dict& d) { d.set(textattr::color(), Value(Color{1.0f, 0.0f, 128 / 255.0f, 1.0f})); }},
        {"underline", [](Dict& d) { d.set(textattr::underline(), Value::int32(1)); }},
        {"double underline", [](Dict& d) { d.set(textattr::underline(), Value::int32(9)); }},
        {"strike-through", [](Dict& d) { d.set(textattr::strikethrough(), Value::int32(1)); }},
        {"superscript", [](Dict& d) { d.set(textattr::superscript(), Value::int32(1)); }},
        {"subscript", [](Dict& d) { d.set(textattr::superscript(), Value::int32(-1)); }},
        {"baseline offset", [](Dict& d) { d.set(textattr::baselineOffset(), Value(4.5)); }},
        {"link", [](Dict& d) { d.set(textattr::link(), Value("https://example.org/?a=1&b=2#x")); }},
        {"paragraph", [&](Dict& d) { d.set(textattr::paragraph(), paragraphValue(para)); }},
        {"centred paragraph", [](Dict& d) {
             ParagraphFormat p;
             p.alignment = AlignCenter;
             d.set(textattr::paragraph(), paragraphValue(p));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichText t;
        // The run under test stands between two others, so an attribute that starts too early or
        // is not ended shows up in a neighbour. Paragraph formats are set on the middle run alone
        // and must also stay with it, although "vor " is on the same line.
        t.append(QStringLiteral("vor "), attrs("Helvetica", 12));
        Dict a = attrs("Helvetica", 12);
        c.set(a);
        // Braces and the backslash have to be escaped, and U+0131 is not in page 1252, so it
        // cannot be written as a single byte of it.
        t.append(QStringLiteral("Wert äöü € \u0131 {\\}"), a);
        t.append(QStringLiteral("\nnach\tende"), attrs("Courier", 9));
        // Compared as strings first, because a difference is readable there; the next line
        // compares the texts themselves.
        EXPECT_EQ(describeRuns(roundTrip(t)), describeRuns(t));
        EXPECT_EQ(roundTrip(t), t);
    }
}

TEST(RtfWriter, QuotesInALinkAreEncoded)
{
    Dict a = attrs("Helvetica", 12);
    // The address is written between quotes in the HYPERLINK instruction, where a raw quote would
    // end it early. This is why the link comes back changed, with %22, and not as it was set.
    a.set(textattr::link(), Value("https://example.org/\"x\""));
    RichText t;
    t.append(QStringLiteral("x"), a);
    EXPECT_EQ(attributesAt(roundTrip(t), 0).value(textattr::link()).toText(), "https://example.org/%22x%22");
}

TEST(RtfWriter, CharactersAndLineBreaksSurvive)
{
    RichText t;
    // The separators must not collapse into one another: \r, for one, may not come back as \n.
    // U+1F600 takes two UTF-16 units and U+0001 is a control character.
    t.append(QStringLiteral("a\nb\rc\fd\u2028e\u2029f\tg\U0001F600h\u0001i\u00A0"), attrs("Helvetica", 12));
    EXPECT_EQ(roundTrip(t).text(), t.text());
}

TEST(RtfWriter, WritesTheMacHeaderAndTables)
{
    RichText t;
    Dict red = attrs("Helvetica", 12);
    red.set(textattr::color(), Value(Color{1, 0, 0, 1}));
    t.append(QStringLiteral("Rot"), red);
    const QByteArray rtf = writeRtf(t);
    // The prefix stops before the number after \cocoartf, so that number may change without
    // breaking the test.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\cocoartf")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;}")) << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("Rot}")) << rtf.constData();
}

// A text read from a Mac file and written again reads to the same text.
TEST(RtfWriter, MacFileReadWrittenRead)
{
    const QByteArray mac =
        "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
        "\\f1\\fswiss\\fcharset0 Helvetica-Bold;}\n{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue255;}\n"
        "\\pard\\tx566\\tx1133\\tx1700\\pardirnatural\\partightenfactor0\n\n\\f0\\fs24 \\cf0 #K<LNAME1>\\\n\\f1\\b #L<\\\"Menge\\\",R62>\n"
        "\\f0\\b0 \\cf2 #A1 <ATEXT,14>}";
    std::optional<RichText> first = readRtf(mac);
    ASSERT_TRUE(first.has_value());
    // Measured against the first reading and not against the bytes, since the writer lays out its
    // header and tables in its own way.
    EXPECT_EQ(roundTrip(*first), *first);
}

// What the reader takes from files of the Mac is written back and reads the same.
TEST(RtfWriter, WhatMacFilesHoldIsWrittenBack)
{
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
                            "\\f1\\fnil\\fcharset128 HiraginoSans-W3;}"
                            "{\\colortbl;\\red255\\green255\\blue255;\\red255\\green255\\blue0;\\red0\\green0\\blue255;}\\f0\\fs24 ";
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray written;  // what the writer must have written for it
    };
    const Case cases[] = {
        {"a line-height multiple", "\\pard\\sl276\\slmult1 a\\par b", "\\sl276\\slmult1"},
        {"a least line height", "\\pard\\sl300\\slmult0 a", "\\sl300\\slmult0"},
        {"an exact line height", "\\pard\\sl-300\\slmult0 a", "\\sl-300\\slmult0"},
        {"a decimal tab", "\\pard\\tx566\\tqdec\\tx2835 a\\tab 1,5", "\\tx566\\tqdec\\tx2835"},
        {"a right indent", "\\pard\\ri240 a", "\\ri240"},
        {"a negative right indent", "\\pard\\ri-240 a", "\\ri-240"},
        {"background colours", "a\\cb2 b\\cb3 c\\cb0 d", "\\cb2"},
        {"an underline colour", "\\ul\\ulc3 a\\ulnone\\ulc0 b", "\\ulc1"},
        {"a strike-through colour", "\\strike\\strikec2 a", "\\strikec1"},
        {"a size in thousandths of a point", "\\fs27 \\fsmilli13333 a\\fs24 b", "\\fs27 \\fsmilli13333"},
        {"Japanese", "\\f1 \\'82\\'a0\\'83A", "\\u12354"},
        {"a table", "\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row C", "A\\tab B\\\n"},
        {"beyond the first plane", "\\uc1\\u128512?", "\\u-10179 \\uc0\\u-8704"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RichText> first = readRtf(head + c.body + "}");
        // Ends the whole test, not just this case, because the lines below dereference the
        // optional.
        ASSERT_TRUE(first.has_value());
        const QByteArray written = writeRtf(*first);
        EXPECT_TRUE(written.contains(c.written)) << written.constData();
        EXPECT_EQ(describeRuns(roundTrip(*first)), describeRuns(*first));
        EXPECT_EQ(roundTrip(*first), *first);
    }
}

// Line heights and decimal tabs of texts from archives, and colours of
// several attributes that share the colour table.
TEST(RtfWriter, RoundTripOfLineHeightsTabsAndColours)
{
    // Applies set to a default ParagraphFormat, so each line below shows only the fields that
    // matter to it.
    auto paragraph = [](auto set) {
        ParagraphFormat p;
        set(p);
        Dict d = attrs("Helvetica", 12);
        d.set(textattr::paragraph(), paragraphValue(p));
        return d;
    };
    const Color yellow{1, 1, 0, 1}, blue{0, 0, 1, 1};
    RichText t;
    t.append(QStringLiteral("1,15 Zeilen\n"), paragraph([](ParagraphFormat& p) { p.lineHeightMultiple = 1.15; }));
    t.append(QStringLiteral("genau\n"), paragraph([](ParagraphFormat& p) { p.minimumLineHeight = p.maximumLineHeight = 14.5; }));
    t.append(QStringLiteral("mindestens\n"), paragraph([](ParagraphFormat& p) { p.minimumLineHeight = 18; }));
    t.append(QStringLiteral("Summe\t12,50\n"), paragraph([](ParagraphFormat& p) {
                 // The terminators make the second stop a decimal one; the plain right-aligned
                 // stop after it shows that they do not spread to the next.
                 p.tabs = {{100, AlignLeft}, {200, AlignRight, decimalTabTerminators()}, {300, AlignRight}};
                 // A positive tail indent needs a negative \ri, here -800.
                 p.tailIndent = 40;
             }));
    // 11.25 points are 22.5 half points, more than \fs alone can express.
    Dict marked = attrs("Helvetica", 11.25);
    marked.set(textattr::color(), Value(blue));
    marked.set(textattr::backgroundColor(), Value(yellow));
    marked.set(textattr::underline(), Value::int32(1));
    marked.set(textattr::underlineColor(), Value(blue));
    t.append(QStringLiteral("markiert"), marked);
    Dict struck = attrs("Helvetica", 12);
    struck.set(textattr::strikethrough(), Value::int32(1));
    struck.set(textattr::strikethroughColor(), Value(yellow));
    t.append(QStringLiteral("gestrichen"), struck);
    EXPECT_EQ(describeRuns(roundTrip(t)), describeRuns(t));
    EXPECT_EQ(roundTrip(t), t);
    // Four attributes use colours, but only two different ones, so the table has two entries after
    // the empty one.
    EXPECT_TRUE(writeRtf(t).contains("{\\colortbl;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}")) << "one entry a colour";
}
