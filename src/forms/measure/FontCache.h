#pragma once
#include "core/values/Dict.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

// Fonts of rich-text runs, made once per run attributes and resolution. All
// lengths of the form engine are points: a font for a device of `dpi` dots per
// inch is sized so that, with the painter scaled to points, it has its size in points.
struct RunFont {
    RunFont(const QFont& f, double pointSize);
    QFont font;
    QFontMetricsF metrics;  // at 72 dpi: points
    double size = 12;       // points
    double lineSpacing = 0;
    // Width of a text in this font, shaped once: forms repeat their texts.
    double width(const QString& text) const;

private:
    mutable QHash<QString, double> widths_;
};

const RunFont& runFont(const Dict& attributes);
// The font of the attributes for a painter on a device of that resolution.
QFont runFontForDpi(const Dict& attributes, double dpi);
// The reference device of the measurements: 72 dots per inch.
QPaintDevice* pointsDevice();
