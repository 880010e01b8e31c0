#pragma once
#include "core/values/Dict.h"

#include <QFont>
#include <QFontMetricsF>

// Fonts of rich-text runs, made once per run attributes and resolution. All
// lengths of the form engine are points: a font for a device of `dpi` dots per
// inch is sized so that, with the painter scaled to points, it has its size in points.
struct RunFont {
    QFont font;
    QFontMetricsF metrics;  // at 72 dpi: points
    double size = 12;       // points
};

const RunFont& runFont(const Dict& attributes);
// The font of the attributes for a painter on a device of that resolution.
QFont runFontForDpi(const Dict& attributes, double dpi);
// The reference device of the measurements: 72 dots per inch.
QPaintDevice* pointsDevice();
