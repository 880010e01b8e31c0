#pragma once
#include "core/values/RichText.h"

#include <optional>

struct LineRange {
    int start = 0, length = 0;
};

// The line from `start` up to the first line break within [start, start +
// length) (breakFound set), or the whole range. With a width above 0 and a line
// at least that wide, the line is shortened to the last line-break opportunity
// before which it is narrower (breakFound cleared); without one it stays whole.
// Nil for an empty range.
std::optional<LineRange> findLineEnd(const RichText& text, int start, int length, bool* breakFound, double width);
