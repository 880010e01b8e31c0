/*
 * Checks font names in both directions: parseFontName takes a name apart into family, bold and
 * italic, and fontNameWithTraits builds the name for wanted traits.
 */
#include "core/richtext/FontNames.h"

#include <gtest/gtest.h>

TEST(FontNames, FacesOfPostScriptNames)
{
    struct Case {
        const char* name;
        const char* family;
        bool bold, italic;
    };
    // The style part only has to contain a trait: CondensedExtraBold counts as bold, and Condensed
    // leaves no trace. Roman and Regular mean neither trait, and a name without a style part, even
    // one with a space, is the family itself.
    const Case cases[] = {
        {"Helvetica", "Helvetica", false, false},       {"Helvetica-BoldOblique", "Helvetica", true, true},
        {"Times-Roman", "Times", false, false},         {"Times-Italic", "Times", false, true},
        {"Arial-BoldMT", "Arial", true, false},         {"ArialMT", "Arial", false, false},
        {"LucidaGrande-Bold", "LucidaGrande", true, false}, {"Optima-Regular", "Optima", false, false},
        {"Menlo-BoldItalic", "Menlo", true, true},      {"Code 128", "Code 128", false, false},
        {"Futura-CondensedExtraBold", "Futura", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FontFace f = parseFontName(QString::fromLatin1(c.name));
        EXPECT_EQ(f.family, QString::fromLatin1(c.family));
        EXPECT_EQ(f.bold, c.bold);
        EXPECT_EQ(f.italic, c.italic);
    }
}

TEST(FontNames, NamesOfFaces)
{
    EXPECT_EQ(fontNameWithTraits("Helvetica", true, false), "Helvetica-Bold");
    EXPECT_EQ(fontNameWithTraits("Helvetica", false, true), "Helvetica-Oblique");
    // The two flags state the wanted result, not an addition, so false takes the bold away again.
    EXPECT_EQ(fontNameWithTraits("Helvetica-Bold", false, false), "Helvetica");
    EXPECT_EQ(fontNameWithTraits("Helvetica-Bold", true, false), "Helvetica-Bold");
    // The slanted face is called Italic or Oblique depending on the family.
    EXPECT_EQ(fontNameWithTraits("Times-Roman", true, true), "Times-BoldItalic");
    // The MT ending stays last, behind the style.
    EXPECT_EQ(fontNameWithTraits("ArialMT", false, true), "Arial-ItalicMT");
    EXPECT_EQ(fontNameWithTraits("Optima-Regular", true, false), "Optima-Bold");
    EXPECT_EQ(fontNameWithTraits("Optima-Bold", false, false), "Optima");
}
