/*
 * Maps clicks on layout rows to actions and keeps the selection in whole lines. A line can cover
 * several rows that share one index, which is what ties the selection functions together.
 */
#include "documents/window/RowClicks.h"

#include "documents/totals/FaktSummen.h"

#include <algorithm>

RowClick rowClickAction(int kind, int row, double mouseX, double zoom)
{
    switch (kind) {
    case FaktRow::line:
    case FaktRow::lineText: return RowClick::lineEditor;
    case FaktRow::upperText: return RowClick::upperText;
    case FaktRow::member: return RowClick::bundleMembers;
    case FaktRow::afterLines:
    case FaktRow::lowerText: return RowClick::lowerText;
    default: break;
    }
    if (zoom <= 0) zoom = 1;
    // Must come before the next test, as rows 12 to 14 satisfy both. At zoom 1, row 13 gives
    // address at x = 150 and formText at x = 250.
    if (row >= 12 && row <= 19 && mouseX < 200 * zoom) return RowClick::address;
    if (row <= 14) return RowClick::formText;
    if (row >= 27) return RowClick::beep;
    return RowClick::header;
}

bool isLineRow(const LayoutRow& row)
{
    return row.kind == FaktRow::line || row.kind == FaktRow::lineText || row.kind == FaktRow::member;
}

// Works in two passes: the first collects the lines of the selected rows, the second adds their
// remaining rows. If rows 4 to 6 belong to one line and 5 is selected, all three end up selected.
std::set<int> markBundleText(const std::vector<LayoutRow>& rows, std::set<int> selected, int row)
{
    const int n = int(rows.size());
    const int first = row >= 0 ? row : 0;
    const int last = row >= 0 ? std::min(row, n - 1) : n - 1;
    std::set<int64_t> lines;
    for (int i = first; i <= last; ++i) {
        if (!isLineRow(rows[size_t(i)])) selected.erase(i);
        else if (selected.count(i)) lines.insert(rows[size_t(i)].index);
    }
    if (lines.empty()) return selected;
    for (int i = 0; i < n; ++i)
        if (isLineRow(rows[size_t(i)]) && lines.count(rows[size_t(i)].index)) selected.insert(i);
    return selected;
}

std::vector<int64_t> selectedLines(const std::vector<LayoutRow>& rows, const std::set<int>& selected)
{
    std::vector<int64_t> out;
    std::set<int64_t> seen;
    // The set iterates in ascending order, which gives the result its top-to-bottom order.
    for (int r : selected) {
        if (r < 0 || r >= int(rows.size()) || rows[size_t(r)].kind != FaktRow::line) continue;
        if (seen.insert(rows[size_t(r)].index).second) out.push_back(rows[size_t(r)].index);
    }
    return out;
}

std::set<int> rowsOfLine(const std::vector<LayoutRow>& rows, int64_t line)
{
    std::set<int> out;
    for (int i = 0; i < int(rows.size()); ++i)
        if (isLineRow(rows[size_t(i)]) && rows[size_t(i)].index == line) out.insert(i);
    return out;
}
