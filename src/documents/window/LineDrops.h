#pragma once
#include "core/values/Values.h"
#include "framework/store/Link.h"
#include "forms/rows/LayoutRow.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Documents;

// Dragging lines of a document window onto a document window (the same or
// another), and dropping articles on it.

// The drag type of lines.
QString lineDragType();

// A drag of lines names its document by Link and each line by its index and
// the identity of its dictionary, so that the drop finds out whether the
// source and every line are still where they were.
struct LineDrag {
    Link document = 0;
    struct Line {
        int64_t index = -1;
        quint64 identity = 0;
    };
    std::vector<Line> lines;
};
QByteArray encodeLineDrag(const LineDrag& drag);
std::optional<LineDrag> decodeLineDrag(const QByteArray& data);
// The identity of a line's dictionary, as a drag carries it.
quint64 lineIdentity(const Dict& line);
// The drag of the lines (each once) of document `index`.
LineDrag makeLineDrag(Documents& docs, int index, const std::vector<int64_t>& lines);
// The source of a drag now: its table index, -1 when the document is gone or
// one of its lines is no longer where it was (sources then answers nothing).
int resolveLineDrag(Documents& docs, const LineDrag& drag, std::vector<int64_t>* lines);

// Where a dropped article or line lands: the row of the drop is adjusted to a
// line's first row or the row after the lines; answers the new child index
// (rows.size() for the end).
int validateLineDrop(const std::vector<LayoutRow>& rows, int proposed);
// The line index an article dropped at childIndex is inserted before, -1 to append.
int64_t articleDropPosition(const std::vector<LayoutRow>& rows, int childIndex);
// The line index dropped lines go before (lineCount to append).
int64_t lineDropTarget(const std::vector<LayoutRow>& rows, int childIndex, int64_t lineCount);

// Moves the lines (indices of document `index`) before line t, in their
// order; the document is marked changed once per moved line. Moving
// downwards lands them before line t as well.
void moveLines(Documents& docs, int index, const std::vector<int64_t>& lines, int64_t t);
// Inserts deep copies of the lines of document `source` before line t of
// document `target` (which may be the same), in their order, and marks the
// target changed.
void copyLines(Documents& docs, int target, int source, const std::vector<int64_t>& lines, int64_t t);
