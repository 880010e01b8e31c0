#pragma once
#include "core/values/RichText.h"
#include "forms/measure/ItemLayout.h"

#include <QPointF>

class QPainter;

// Draws an item text with its baseline starting at `origin`. The painter's
// units are points; `dpi` is the resolution of its device, which sizes the fonts.
void drawItemText(QPainter& painter, const RichText& text, const ItemLayout& layout, QPointF origin, double dpi);
// The resolution fonts are sized for on the painter's device.
double painterDpi(const QPainter& painter);
// Scales the painter so that one unit is one point; answers the device's resolution.
double beginPoints(QPainter& painter);
// The colour of the first run that has one; black without.
QColor itemColor(const RichText& text);
