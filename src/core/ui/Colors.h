#pragma once
#include "core/values/Values.h"

#include <QColor>
#include <cstdint>

// A colour from 16-bit components, alpha 1.
QColor colorFromRGB16(uint16_t red, uint16_t green, uint16_t blue);

// The attribute of a rich-text run that holds its text colour, named as archived texts name it.
Key richTextColorKey();

// A copy of the text; for windows drawn dark (darkMode) every run without a
// text colour or with pure black gets the palette's text colour, so it stays readable.
RichText darkModeText(const RichText& text, bool darkMode);
