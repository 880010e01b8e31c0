/*
 * Checks small text helpers on short inputs: trimming, search keys, searching without regard to
 * case, line breaks, XML escaping, shortened paths and Mac Roman decoding. The tests share no
 * state and can run in any order. The minimum and maximum functions are checked by static_assert,
 * so a wrong result stops the build instead of failing a test.
 */
#include "core/text/DisplayPath.h"
#include "core/text/LineBreaks.h"
#include "core/text/MacRoman.h"
#include "core/text/MinMax.h"
#include "core/text/SearchKey.h"
#include "core/text/TrimString.h"
#include "core/text/XmlEscape.h"

#include <gtest/gtest.h>
#include <limits>

TEST(TextFunctions, TrimString)
{
    struct Case {
        QString in;
        // When false, only the end is trimmed and leading blanks stay.
        bool both;
        QString out;
    };
    const std::vector<Case> cases = {
        {QStringLiteral(" \t \t"), true, QString()},
        {QStringLiteral(" \t \t"), false, QString()},
        {QString(), true, QString()},
        {QStringLiteral("  Müller \r\n"), false, QStringLiteral("  Müller")},
        {QStringLiteral("  Müller \r\n"), true, QStringLiteral("Müller")},
        {QStringLiteral("\u202F12\u00A0€\u202F"), true, QStringLiteral("12\u00A0€")},  // a plain no-break space stays
    };
    // QString's == takes null and empty as equal, so the cases do not settle which of the two
    // comes back for a blank text.
    for (const Case& c : cases) EXPECT_EQ(trimString(c.in, c.both), c.out) << c.in.toStdString();
}

TEST(TextFunctions, UpperTransliterateBuildsSearchKeys)
{
    // Umlauts become two letters and ß becomes SS, while blanks, hyphen, ampersand and full stop
    // drop out. "Müller" and "Mueller" therefore lead to the same key.
    EXPECT_EQ(upperTransliterate(QStringLiteral("Müller-Lüdenscheidt & Söhne GmbH.")),
              QStringLiteral("MUELLERLUEDENSCHEIDTSOEHNEGMBH"));
    EXPECT_EQ(upperTransliterate(QStringLiteral("Straße (Ä/ö); a+b=c? x_y,z:\n\f\r")), QStringLiteral("STRASSEAEOEABCXYZ"));
    // Only the listed characters go: "!" and "'" stay.
    EXPECT_EQ(upperTransliterate(QStringLiteral("o'neil!")), QStringLiteral("O'NEIL!"));
}

TEST(TextFunctions, ContainsNoCase)
{
    // The part looked for comes first, the text to search second.
    EXPECT_TRUE(containsNoCase(QStringLiteral("MÜLL"), QStringLiteral("Herr Müller")));
    EXPECT_FALSE(containsNoCase(QStringLiteral("x"), QStringLiteral("Herr Müller")));
    EXPECT_FALSE(containsNoCase(QStringLiteral("x"), QString()));
}

TEST(TextFunctions, LineBreaksToBar)
{
    // Each break character gets its own bar, so CR LF gives two.
    EXPECT_EQ(lineBreaksToBar(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a||b|c|d"));
    EXPECT_EQ(lineBreaksToBar(QString()), QString());
}

TEST(TextFunctions, SkipLineBreak)
{
    // The range is changed in place. The result is 0 when text is left in the range behind the
    // breaks, and -1 when none is.
    struct Case {
        QString text;
        TextRange in;
        int result;
        TextRange out;
    };
    // The breaks take up places 2 to 5, so the range {0, 8} begins at 6 afterwards and has 2
    // characters left.
    const QString ab = QStringLiteral("ab\r\n\r\ncd");
    const std::vector<Case> cases = {
        {ab, {0, 8}, 0, {6, 2}},
        {ab, {0, 6}, -1, {6, 0}},                                  // nothing after the breaks inside the range
        {QStringLiteral("abcd"), {1, 3}, -1, {4, 0}},              // no break at all
        {QStringLiteral("a\u2028\u2029\fb"), {0, 5}, 0, {4, 1}},
        {QStringLiteral("x\ny"), {0, 50}, 0, {2, 48}},             // a range past the text keeps its end
        {QString(), {0, 0}, -1, {0, 0}},
    };
    for (const Case& c : cases) {
        TextRange r = c.in;
        EXPECT_EQ(skipLineBreak(c.text, r), c.result) << c.text.toStdString();
        // The start moves and the length shrinks by as much, so the end stays put: {0, 50} becomes
        // {2, 48}.
        EXPECT_EQ(r, c.out) << c.text.toStdString() << " " << r.location << "/" << r.length;
    }
}

TEST(TextFunctions, XmlEscape)
{
    EXPECT_EQ(xmlEscape(QStringLiteral("a<b & \"c\" 'd' >")),
              QStringLiteral("a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;"));
    // An ampersand is escaped even where it already begins an entity, so text must go through
    // xmlEscape() only once.
    EXPECT_EQ(xmlEscape(QStringLiteral("&lt;")), QStringLiteral("&amp;lt;"));
    // Control characters XML forbids become blanks; tab, LF and CR stay.
    EXPECT_EQ(xmlEscape(QString::fromUtf16(u"a\u0000b\u000Bc\u001Fd\te\nf\rg", 13)), QStringLiteral("a b c d\te\nf\rg"));
}

TEST(TextFunctions, DisplayPath)
{
    // The folder in which volumes are mounted is cut off, so the path begins with the volume's
    // name. Under /media and /run/media the user's folder goes as well.
    EXPECT_EQ(displayPath(QStringLiteral("/Volumes/Daten/Firma/Rechnung.pdf")), QStringLiteral("Daten/Firma/Rechnung.pdf"));
    EXPECT_EQ(displayPath(QStringLiteral("/media/anna/USB/x.txt")), QStringLiteral("USB/x.txt"));
    EXPECT_EQ(displayPath(QStringLiteral("/run/media/anna/USB/x.txt")), QStringLiteral("USB/x.txt"));
    EXPECT_EQ(displayPath(QStringLiteral("/home/anna/x.txt")), QStringLiteral("/home/anna/x.txt"));
    // No volume name follows, so the path stays as it is.
    EXPECT_EQ(displayPath(QStringLiteral("/media/")), QStringLiteral("/media/"));
}

TEST(TextFunctions, CStringToStringReadsMacRoman)
{
    // "Grüße" and "€" in Mac Roman.
    EXPECT_EQ(cStringToString("Gr\x9f\xa7" "e \xdb"), QStringLiteral("Grüße €"));
    EXPECT_EQ(cStringToString(""), QString());
    // A null pointer is allowed and gives the same as an empty string.
    EXPECT_EQ(cStringToString(nullptr), QString());
    // Reading stops at the first zero byte, although the array is 5 bytes long.
    EXPECT_EQ(macRomanToString(QByteArray("ab\0cd", 5)), QStringLiteral("ab"));
}

// The bounds are compile-time functions; the build checks them.
namespace {
constexpr int64_t lo = std::numeric_limits<int64_t>::min();
static_assert(minInt(-3, 2) == -3 && maxInt(-3, 2) == 2);
// The smallest value is where comparing by subtraction would overflow: lo - 1 does not fit into 64
// bits.
static_assert(minInt(lo, 0) == lo && maxInt(lo, -1) == -1);
// Read as signed, ~0ull would be -1 and come out as the smaller one.
static_assert(minUnsigned(~0ull, 1) == 1 && maxUnsigned(~0ull, 1) == ~0ull);
} // namespace
