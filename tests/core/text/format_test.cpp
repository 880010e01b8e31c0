/*
 * Checks fmt(), the lookup of loc() and the text of packed version numbers. fmt() takes
 * printf-like directives and %@, and goes by the arguments it really got, so a missing or
 * differently typed one still gives defined text. A pattern from loc() can be handed on to fmt(),
 * as the case with the seconds shows.
 */
#include "core/app/VersionText.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

#include <gtest/gtest.h>

TEST(Format, Directives)
{
    // 1.005 has no exact binary form and is stored slightly below, hence "1.00" with two places.
    struct Case {
        QString got, want;
    } cases[] = {
        {fmt("%@ %@", "Tavolin2", "26.5"), "Tavolin2 26.5"},
        {fmt("%ld.%ld", 26, 5), "26.5"},
        {fmt("%lld ms", 12345678901LL), "12345678901 ms"},
        {fmt("[%ld:%lX]", 3, 255), "[3:FF]"},
        {fmt("%5ld|%-5ld|%05ld", 42, 42, -42), "   42|42   |-0042"},
        {fmt("%.0f s", 9.6), "10 s"},
        {fmt("%.2f", 1.005), "1.00"},
        {fmt("%g*%g", 1920.0, 1080.0), "1920*1080"},
        {fmt("100%%"), "100%"},
        {fmt("%2$@ %1$@", "a", "b"), "b a"},
        {fmt("%d%%", 19), "19%"},
        {fmt("%x", 48879), "beef"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, NeverReadsBeyondItsArguments)
{
    EXPECT_EQ(fmt("%@ und %@"), " und ");
    // The text fills the first directive although that asks for a number. The other two have no
    // argument and become empty, which leaves the two blanks.
    EXPECT_EQ(fmt("%ld %s %lld", "Text"), "Text  ");
    EXPECT_EQ(fmt("%ld", 1.9), "1");
    EXPECT_EQ(fmt("%@", 7), "7");
    EXPECT_EQ(fmt("%n %y %"), "%n %y %") << "unknown directives stay as typed";
    EXPECT_EQ(fmt("%99999999@", "x").size(), 4096) << "widths are bounded";
    EXPECT_EQ(fmt("%9$@", "x"), "");
}

TEST(Localizable, GermanKeysAreTheirOwnText)
{
    EXPECT_EQ(loc("Beenden"), "Beenden");
    EXPECT_EQ(loc("Untitled"), "Unbenannt");
    EXPECT_EQ(fmt(loc("Approx. %.0f seconds"), 10.0), "Noch ca. 10 Sekunden");
    // Only the complete entry counts: the comment and the line without a closing quote add nothing
    // to the 1. The next check shows that \" in a key is read as a plain quote.
    EXPECT_EQ(loadLocalizableTable("// comment\n\"A\\\"b\" = \"c|d\";\n\"broken\n"), 1);
    EXPECT_EQ(loc("A\"b"), "c|d");
}

TEST(VersionText, PackedVersions)
{
    struct Case {
        // One byte for each part, highest first: 0x1A is 26 and 05 is 5. Zero parts at the end are
        // left off, but 0x1A050001 keeps its inner zero and gives 26.5.0.1.
        int64_t v;
        bool beta;
        QString want;
    } cases[] = {{0x1A050000, false, "26.5"},
                 {0x1A050001, false, "26.5.0.1"},
                 {0x1A050100, false, "26.5.1"},
                 {0x1A050203, false, "26.5.2.3"},
                 {0x1A000000, true, "26.0 Beta"}};
    for (const Case& c : cases) EXPECT_EQ(versionText(c.v, c.beta), c.want);
}
