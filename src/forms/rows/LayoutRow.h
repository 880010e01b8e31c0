#pragma once
#include "core/values/RichText.h"

#include <cstdint>
#include <vector>

// How drawing positions an item.
enum class ItemType : int8_t {
    Flowing = 0,      // after the previous item of the row (the first at the left border)
    Column = 1,       // left edge at column x
    RightColumn = 2,  // right edge at column x
    XY = 3,           // x points right of the left border, y points below the top border
    X = 5,            // x points right of the left border, on the row's baseline
    Rule = 7,         // a rule across the text width
    Centred = 8,      // centred on column x
};

struct LayoutItem {
    ItemType type = ItemType::Flowing;
    RichText text;
    double x = 0, y = 0;
};

// Row kinds the engine and the callers give their rows.
constexpr int rowKindFrame = 61;    // head, totals, frame and every row the engine places itself
constexpr int rowKindSpacer = -1;

// One laid-out row.
struct LayoutRow {
    int page = 0;            // from 0
    int kind = rowKindFrame;
    int64_t index = -1;      // the caller's record or line index, -1 for none
    int rowsBefore = 0;      // rows in the array before this one
    double height = 0;       // points, zoomed
    std::vector<LayoutItem> items;
};
