#pragma once
#include "core/values/RichText.h"

#include <QSizeF>

// How the layout engine measures texts. The program measures with the fonts
// of the form texts (ItemLayout); tests may install fixed metrics.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width and height of the text set on one line.
    virtual QSizeF measure(const RichText& text) = 0;
    // Width of characters [start, start + length) set alone.
    virtual double width(const RichText& text, int start, int length) = 0;
};

TextMeasurer& textMeasurer();
void setTextMeasurer(TextMeasurer* m);  // nullptr restores the program's own

class FontTextMeasurer : public TextMeasurer {
public:
    QSizeF measure(const RichText& text) override;
    double width(const RichText& text, int start, int length) override;
};
