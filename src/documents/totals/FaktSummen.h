#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

class Documents;

// The body of a document's layout and its money, inside one run of the form
// engine: every line with its unit price, discount and line total (the values
// in `lay` the line placeholders read), the seven VAT slots ("MwstArray"),
// the document discount with its thresholds, the totals of the record
// (fSum_netto, fSum_brutto), the totals block, weight, volume, service sums
// and profit. With the engine's output switched off it only computes.

// Row kinds of the document rows.
namespace FaktRow {
constexpr int frame = 61;       // head, totals and frame
constexpr int line = 62;        // the first row of a line
constexpr int lineText = 63;    // the rows of a line's text
constexpr int member = 64;      // a bundle member
constexpr int afterLines = 68;  // the row right after the last line row
constexpr int lowerText = 69;   // the additional text below the lines
constexpr int upperText = 70;   // the additional text above the lines
}

// Which lines a pass of putFaktPositionen takes.
enum class LineSelection { withoutDiscount = 0, discountable = 1, all = 2 };

// The line loop and the totals block of document `index`.
void putFaktSummen(Documents& docs, int index);
// Places the lines of the array that the selection admits; members with
// memberMode at the position of their line, their quantities scaled by factor.
int putFaktPositionen(Documents& docs, int index, const Array& lines, bool memberMode, int64_t memberPosition,
                      int64_t factor, LineSelection selection);
// One line: 0, or -1 when its row cannot be placed.
int putFaktPosition(Documents& docs, int index, Dict& line, int64_t position, bool memberMode, int64_t factor);
// The line's text ("FormArtklText") as the content of the line kind: 0, or a
// negative result when the form has no such kind; an empty text places nothing.
int putLineText(const Dict& line, int64_t position, const QString& kind);
// The additional text above (upper) or below the lines: 0, or -1.
int putZusatztexte(Documents& docs, int index, bool upper);
