/*
 * Walks the runs of a text once with a pen position x that moves right, and takes width, height
 * and pieces from that one walk. The public functions share layoutRange() and differ only in the
 * range they pass and in whether the pieces are kept.
 */
#include "forms/measure/ItemLayout.h"

#include "core/richtext/TextAttributes.h"
#include "forms/measure/FontCache.h"

#include <cmath>

namespace {

// Superscript counts in 0.33 of the font size, the baseline offset in points, and both add up: at
// size 12, superscript 1 with offset 2 gives 3.96 + 2 = 5.96. A value that is not a number adds
// nothing.
double shiftOf(const Dict& a, double size)
{
    double shift = 0;
    if (const Value* s = a.find(textattr::superscript()); s && s->isNumber()) shift += s->toDouble() * size * 0.33;
    if (const Value* b = a.find(textattr::baselineOffset()); b && b->isNumber()) shift += b->toDouble();
    return shift;
}

// The first listed stop to the right of x wins; without one the default grid goes on, so x = 30
// gives (1 + 1) * 28 = 56. A pen standing on a stop moves to the next one.
double nextTab(double x, const ParagraphFormat& para)
{
    for (const TabStop& t : para.tabs)
        if (t.location > x + 0.01) return t.location;
    return (std::floor(x / defaultTabInterval + 1e-9) + 1) * defaultTabInterval;
}

void layoutRange(const RichText& text, int from, int to, ItemLayout& out, bool pieces)
{
    const QString& s = text.text();
    double x = 0;
    int pos = 0;
    for (const RichTextRun& run : text.runs()) {
        const int runEnd = pos + run.length;
        int a = std::max(pos, from);
        const int b = std::min(runEnd, to);
        if (a < b) {
            if (auto att = attachmentOf(run.attributes)) {
                for (int i = a; i < b; ++i) {
                    if (pieces) out.pieces.push_back({i, 1, x, att->size.width(), 0, run.attributes, att});
                    x += att->size.width();
                    out.height = std::max(out.height, att->size.height());
                    out.hasAttachment = true;
                }
            } else {
                const RunFont& f = runFont(run.attributes);
                const double shift = shiftOf(run.attributes, f.size);
                out.height = std::max(out.height, f.lineSpacing);
                while (a < b) {
                    // The search runs through the whole text, so a tab at or beyond b counts as
                    // none.
                    int tab = int(s.indexOf(QLatin1Char('\t'), a));
                    const int end = tab < 0 || tab >= b ? b : tab;
                    if (end > a) {
                        const double w = a == 0 && end == s.size() ? f.width(s) : f.width(s.mid(a, end - a));
                        if (pieces) out.pieces.push_back({a, end - a, x, w, shift, run.attributes, std::nullopt});
                        x += w;
                    }
                    if (end < b) {  // a tab
                        const double next = nextTab(x, paragraphOf(run.attributes));
                        // A tab moves the pen but yields no piece.
                        x = next;
                        a = end + 1;
                    } else {
                        a = end;
                    }
                }
            }
        }
        pos = runEnd;
        if (pos >= to) break;
    }
    out.width = x;
}

} // namespace

ItemLayout layoutItem(const RichText& text)
{
    ItemLayout out;
    layoutRange(text, 0, text.length(), out, true);
    return out;
}

ItemLayout measureItem(const RichText& text)
{
    ItemLayout out;
    layoutRange(text, 0, text.length(), out, false);
    return out;
}

double itemWidth(const RichText& text, int start, int length)
{
    ItemLayout out;
    layoutRange(text, start, start + length, out, false);
    return out.width;
}
