#pragma once
#include "forms/geometry/FormGeometry.h"
#include "forms/rows/LayoutRow.h"

#include <vector>

class QPainter;

// Where each item of a row is drawn: its baseline origin and width (points).
struct DrawnItem {
    double x = 0, baseline = 0, width = 0;
    bool drawn = true;  // false for an item of an unknown type
};

// Positions of a row's items for a row whose bottom edge is at `bottom`, the
// left border at `left` and the page's top border at `top` (y grows downwards).
// Text sits on a baseline a quarter of the row's height above its bottom,
// pictures on the bottom itself.
std::vector<DrawnItem> rowItemPositions(const LayoutRow& row, const FormGeometry& geometry, double left, double top,
                                        double bottom);

// Draws one row; a rule is a bar in the text colour across the text width. With
// darkMode the texts take the palette's colours (for rows on a dark window, never on paper).
void drawOneLine(QPainter& painter, const LayoutRow& row, const FormGeometry& geometry, double left, double top,
                 double bottom, double dpi, bool darkMode = false);
