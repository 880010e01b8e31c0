#pragma once
#include "forms/geometry/FormGeometry.h"
#include "forms/rows/LayoutRow.h"

#include <QString>
#include <vector>

// The rows of a layout run, owned by its caller, with the geometry they were
// laid out with and the letterheads of the document they belong to.
class FormRows {
public:
    std::vector<LayoutRow> rows;
    FormGeometry geometry;
    // Background PDFs of page 1 and of pages 2 to n; empty for none.
    QString backgroundFirst, backgroundFollowing;

    void clear();
    int size() const { return int(rows.size()); }
    bool isEmpty() const { return rows.empty(); }
    // Pages: the page of the last row + 1 (0 without rows).
    int pageCount() const;
    // The rows of page p as [first, end) indices; rows stay in page order.
    std::pair<int, int> rowsOfPage(int page) const;
    // The background of a page (from 0).
    QString backgroundOfPage(int page) const { return page == 0 ? backgroundFirst : backgroundFollowing; }

private:
    void indexPages() const;
    mutable std::vector<int> pageStarts_;  // first row of each page, built when asked
    mutable int indexedRows_ = -1;
};
