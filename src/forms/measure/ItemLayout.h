#pragma once
#include "core/values/Values.h"
#include "forms/measure/Attachments.h"

#include <optional>
#include <vector>

// One item text set on one line, piece by piece: the runs, split at tabs and
// attachments, with their positions in points from the item's start. Measuring
// and drawing both use it, so what is drawn is what was measured.
struct ItemPiece {
    int start = 0, length = 0;  // characters of the text
    double x = 0, width = 0;
    double baselineShift = 0;   // points up
    Dict attributes;
    std::optional<AttachmentInfo> attachment;
};

struct ItemLayout {
    std::vector<ItemPiece> pieces;
    double width = 0;
    double height = 0;     // of the tallest run: its line height, or an attachment's height
    bool hasAttachment = false;
};

// Tab stops of items without a paragraph of their own lie this far apart.
constexpr double defaultTabInterval = 28.0;

ItemLayout layoutItem(const RichText& text);
// Width, height and whether it holds attachments, without the pieces.
ItemLayout measureItem(const RichText& text);
// Width of characters [start, start + length) set alone.
double itemWidth(const RichText& text, int start, int length);
