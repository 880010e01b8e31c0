#pragma once
#include "forms/rows/LayoutRow.h"

#include <cstdint>
#include <set>
#include <vector>

// What a click on a row of the document window opens.
enum class RowClick {
    lineEditor,     // the line of the row
    bundleMembers,  // the member list of the row's line
    upperText,      // the additional text above the lines
    lowerText,      // the additional text below the lines
    address,        // the person dialog at the document's address
    header,         // the header dialog
    formText,       // the form text of the document's kind
    beep,
};

// The click map: by the row's kind, and for head and totals rows by the row's
// number and the mouse's x (points from the window's left edge) against 200 ×
// zoom. The numbers are those of the program's own forms.
RowClick rowClickAction(int kind, int row, double mouseX, double zoom);

// Line rows (a line's first row, its text rows and its bundle members) are the
// only rows that can be selected.
bool isLineRow(const LayoutRow& row);

// The selection after a click: for row >= 0 only that row is looked at, for -1
// all rows. A row that is not a line row is deselected; a selected line row
// selects every row of its line.
std::set<int> markBundleText(const std::vector<LayoutRow>& rows, std::set<int> selected, int row);

// The lines of the selected rows, each once, top to bottom (rows of kind 62).
std::vector<int64_t> selectedLines(const std::vector<LayoutRow>& rows, const std::set<int>& selected);

// The rows of line `line`.
std::set<int> rowsOfLine(const std::vector<LayoutRow>& rows, int64_t line);
