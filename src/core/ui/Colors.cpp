/*
 * Makes Qt colours from stored components and prepares rich text for dark windows. The dark
 * variant walks the runs and replaces the colour attribute only where it is missing or black.
 */
#include "core/ui/Colors.h"

#include <QGuiApplication>
#include <QPalette>

QColor colorFromRGB16(uint16_t red, uint16_t green, uint16_t blue)
{
    return QColor::fromRgba64(red, green, blue, 65535);
}

Key richTextColorKey() { return KEY("NSColor"); }

RichText darkModeText(const RichText& text, bool darkMode)
{
    // The loop below changes runs in place, so it works on a copy and the caller's text keeps its
    // stored colours.
    RichText out = text.deepCopy();
    if (!darkMode) return out;
    const QColor pc = QGuiApplication::palette().color(QPalette::Text);
    const Color textColor{float(pc.redF()), float(pc.greenF()), float(pc.blueF()), float(pc.alphaF())};
    for (RichTextRun& run : out.node()->runs) {
        const Value* v = run.attributes.find(richTextColorKey());
        if (v && v->isColor()) {
            const Color c = v->toColor();
            // Alpha is left out of the sum, so a half-transparent black run is recoloured too and
            // takes the palette's alpha.
            if (c.red + c.green + c.blue != 0) continue;
        } else if (v) {
            continue;  // a colour of another form is left as it is
        }
        run.attributes.set(richTextColorKey(), Value(textColor));
    }
    return out;
}
