/*
 * Checks the conversion of 16-bit colour channels to QColor and the recolouring of rich text for
 * dark mode, where runs that have no colour or are black take the palette's text colour and other
 * colours stay.
 */
#include "core/ui/Colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {
TEST(Colors, FromRGB16)
{
    const QColor c = colorFromRGB16(65535, 0, 32768);
    EXPECT_DOUBLE_EQ(c.redF(), 1.0);
    EXPECT_DOUBLE_EQ(c.greenF(), 0.0);
    EXPECT_NEAR(c.blueF(), 32768.0 / 65535.0, 1e-6);
    EXPECT_DOUBLE_EQ(c.alphaF(), 1.0);
    EXPECT_EQ(c.rgba64().blue(), 32768);
}

TEST(Colors, DarkModeTextRecoloursOnlyPlainAndBlackRuns)
{
    RichText t;
    t.append("plain ", Dict());
    t.append("black ", Dict{{richTextColorKey(), Value(Color{0, 0, 0, 1})}});
    t.append("red", Dict{{richTextColorKey(), Value(Color{1, 0, 0, 1})}});

    RichText light = darkModeText(t, false);
    EXPECT_EQ(light, t);
    // Equal in content, yet sameAs must tell the two apart even when nothing was recoloured.
    EXPECT_FALSE(light.sameAs(t));

    RichText dark = darkModeText(t, true);
    const QColor pc = QGuiApplication::palette().color(QPalette::Text);
    const Color text{float(pc.redF()), float(pc.greenF()), float(pc.blueF()), float(pc.alphaF())};
    // The first two runs end up with the same colour and must still not be merged into one.
    ASSERT_EQ(dark.runs().size(), 3u);
    EXPECT_EQ(dark.runs()[0].attributes.value(richTextColorKey()).toColor(), text);
    EXPECT_EQ(dark.runs()[1].attributes.value(richTextColorKey()).toColor(), text);
    EXPECT_EQ(dark.runs()[2].attributes.value(richTextColorKey()).toColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(dark.text(), t.text());
    // The original is untouched.
    EXPECT_FALSE(t.runs()[0].attributes.contains(richTextColorKey()));
}
} // namespace
