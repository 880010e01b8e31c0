/*
 * Finds the rows of a page through a table of page starts, which relies on the rows being in page
 * order.
 */
#include "forms/rows/FormRows.h"

#include <algorithm>

void FormRows::clear()
{
    rows.clear();
    pageStarts_.clear();
    // With -1 the next query rebuilds the table even when the row count is the same as before.
    indexedRows_ = -1;
}

void FormRows::indexPages() const
{
    if (indexedRows_ == int(rows.size())) return;
    pageStarts_.clear();
    for (int i = 0; i < int(rows.size()); ++i) {
        // A page without rows gets the next row's index: pages 0, 0, 2 give starts 0, 2, 2, so
        // page 1 is the empty range [2, 2).
        const int p = std::max(rows[size_t(i)].page, 0);
        while (int(pageStarts_.size()) <= p) pageStarts_.push_back(i);
    }
    indexedRows_ = int(rows.size());
}

int FormRows::pageCount() const
{
    if (rows.empty()) return 0;
    return std::max(rows.back().page, 0) + 1;
}

std::pair<int, int> FormRows::rowsOfPage(int page) const
{
    indexPages();
    if (page < 0 || page >= int(pageStarts_.size())) return {0, 0};
    const int first = pageStarts_[size_t(page)];
    const int end = page + 1 < int(pageStarts_.size()) ? pageStarts_[size_t(page + 1)] : int(rows.size());
    return {first, end};
}
