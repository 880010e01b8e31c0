/*
 * Finds the end of one line: at the first hard break, else, given a width, at the last break
 * opportunity that fits. The range leaves out the break character, so a caller going on must step
 * over it.
 */
#include "forms/layout/FindLineEnd.h"

#include "forms/measure/TextMeasurer.h"
#include "forms/text/LineKinds.h"

#include <QTextBoundaryFinder>
#include <vector>

std::optional<LineRange> findLineEnd(const RichText& text, int start, int length, bool* breakFound, double width)
{
    if (breakFound) *breakFound = false;
    start = std::clamp(start, 0, text.length());
    length = std::clamp(length, 0, text.length() - start);
    if (length <= 0) return std::nullopt;
    const QString& s = text.text();
    int end = start + length;
    for (int i = start; i < end; ++i)
        if (isFormLineBreak(s[i].unicode())) {
            if (breakFound) *breakFound = true;
            return LineRange{start, i - start};
        }
    LineRange line{start, length};
    if (width <= 0) return line;
    TextMeasurer& m = textMeasurer();
    if (m.width(text, start, length) < width) return line;
    // Break opportunities inside the line; a piece keeps its trailing blanks,
    // which do not count for the width.
    const QString part = s.mid(start, length);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, part);
    std::vector<int> breaks;
    // Position 0 and the end are no candidates, as they would give an empty or an unshortened
    // line.
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < part.size(); p = finder.toNextBoundary())
        if (finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity) breaks.push_back(int(p));
    auto fits = [&](int n) {
        int visible = n;
        while (visible > 0 && part[visible - 1].isSpace()) --visible;
        return m.width(text, start, visible) < width;
    };
    // Binary search for the last piece that fits. With breaks at 5, 9 and 14, of which 5 and 9
    // fit, best ends as 1 and the length becomes 9.
    int lo = 0, hi = int(breaks.size()) - 1, best = -1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(breaks[size_t(mid)])) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // When not even the first piece fits, the line keeps its full length.
    if (best >= 0) line.length = breaks[size_t(best)];
    return line;
}
