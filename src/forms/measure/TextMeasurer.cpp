/*
 * Hands out the one measurer in use, and measures through the item layout unless another is
 * installed.
 */
#include "forms/measure/TextMeasurer.h"

#include "forms/measure/ItemLayout.h"

namespace {
// Not owned: it must live as long as it is installed.
TextMeasurer* installed = nullptr;
}

TextMeasurer& textMeasurer()
{
    static FontTextMeasurer own;
    return installed ? *installed : own;
}

void setTextMeasurer(TextMeasurer* m) { installed = m; }

QSizeF FontTextMeasurer::measure(const RichText& text)
{
    const ItemLayout l = measureItem(text);
    return {l.width, l.height};
}

double FontTextMeasurer::width(const RichText& text, int start, int length)
{
    return itemWidth(text, start, length);
}
