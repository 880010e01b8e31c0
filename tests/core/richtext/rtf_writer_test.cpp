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
        t.append(QStringLiteral("vor "), attrs("Helvetica", 12));
        Dict a = attrs("Helvetica", 12);
        c.set(a);
        t.append(QStringLiteral("Wert äöü € \u0131 {\\}"), a);
        t.append(QStringLiteral("\nnach\tende"), attrs("Courier", 9));
        EXPECT_EQ(describeRuns(roundTrip(t)), describeRuns(t));
        EXPECT_EQ(roundTrip(t), t);
    }
}

TEST(RtfWriter, QuotesInALinkAreEncoded)
{
    Dict a = attrs("Helvetica", 12);
    a.set(textattr::link(), Value("https://example.org/\"x\""));
    RichText t;
    t.append(QStringLiteral("x"), a);
    EXPECT_EQ(attributesAt(roundTrip(t), 0).value(textattr::link()).toText(), "https://example.org/%22x%22");
}

TEST(RtfWriter, CharactersAndLineBreaksSurvive)
{
    RichText t;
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
    EXPECT_EQ(roundTrip(*first), *first);
}
