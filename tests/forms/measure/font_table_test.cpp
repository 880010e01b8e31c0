/*
 * Checks how Mac font names resolve to installed faces and whether text laid out in the
 * replacement keeps the Mac measurements. One test goes through the name mapping, one asks Qt
 * whether the target families exist, and one lays out text with layoutItem and compares it with
 * known widths. The width checks hold only where those families are installed, since Qt otherwise
 * substitutes another font.
 */
#include "forms/measure/FontCache.h"
#include "forms/measure/FontTable.h"
#include "forms/measure/ItemLayout.h"

#include "core/richtext/TextAttributes.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

TEST(FontTable, MacFontsMapToInstalledMetricCompatibleOnes)
{
    struct Case {
        const char* mac;
        const char* family;
        bool bold, italic;
    };
    // The last row pair pins the fallback: an unknown family becomes Liberation Sans but keeps the
    // bold of its suffix, and an empty name gives the plain face.
    const Case cases[] = {
        {"Helvetica", "Liberation Sans", false, false},   {"Helvetica-BoldOblique", "Liberation Sans", true, true},
        {"ArialMT", "Liberation Sans", false, false},     {"Arial-BoldMT", "Liberation Sans", true, false},
        {"Times-Roman", "Liberation Serif", false, false}, {"Times-Italic", "Liberation Serif", false, true},
        {"Courier", "Liberation Mono", false, false},     {"LucidaGrande", "DejaVu Sans", false, false},
        {"LucidaGrande-Bold", "DejaVu Sans", true, false}, {"Menlo-Regular", "DejaVu Sans Mono", false, false},
        {"NoSuchFont-Bold", "Liberation Sans", true, false}, {"", "Liberation Sans", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mac);
        const InstalledFace f = installedFace(QString::fromLatin1(c.mac));
        EXPECT_EQ(f.family, QString::fromLatin1(c.family));
        EXPECT_EQ(f.bold, c.bold);
        EXPECT_EQ(f.italic, c.italic);
    }
}

// The tests and the forms rely on these fonts being installed.
TEST(FontTable, TheFontsOfTheTableAreInstalled)
{
    for (const char* family : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans", "DejaVu Sans Mono"}) {
        SCOPED_TRACE(family);
        EXPECT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(family)));
        Dict a;
        a.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Helvetica"), 12, std::nullopt}));
        QFont f(QString::fromLatin1(family));
        // QFontInfo reports the face Qt really matched, so a silent substitution shows here
        // although the QFont still carries the requested name.
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(family));
    }
}

// Helvetica and its replacement have the same widths: a text measures as on the Mac.
TEST(FontTable, MeasuresWithTheMetricsOfTheMacFont)
{
    Dict a;
    a.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Helvetica"), 12, std::nullopt}));
    RichText t;
    t.append(QStringLiteral("Rechnung"), a);
    const ItemLayout l = layoutItem(t);
    // Helvetica's advance widths (per 1000 units): R 722, e 556, c 500, h 556, n 556, u 556, g 556.
    const double expected = (722 + 556 + 500 + 556 + 556 + 556 + 556 + 556) * 12 / 1000.0;
    // The eight letters sum to 4558 units, which at 12 points is 54.696.
    EXPECT_NEAR(l.width, expected, 0.05);
    EXPECT_NEAR(l.height, 13.8, 0.1);
    RichText tabbed;
    tabbed.append(QStringLiteral("a\tb"), a);
    // The "a" is 6.672 points wide and ends before the stop, so only the "b" counts after it: 28 +
    // 6.672 = 34.672.
    EXPECT_NEAR(layoutItem(tabbed).width, 28.0 + 556 * 12 / 1000.0, 0.05) << "a tab goes to the next 28-point stop";
}
