#pragma once
#include "forms/rows/FormRows.h"

#include <QPointF>

class QPainter;

// Draws the rows of one page (from 0) with the geometry they were laid out
// with; pageTopLeft is the page's corner in the painter's points.
void drawFormPage(QPainter& painter, const FormRows& rows, int page, QPointF pageTopLeft, double dpi);
// Draws the page's letterhead and then its rows.
void drawFormPageWithBackground(QPainter& painter, const FormRows& rows, int page, QPointF pageTopLeft, double dpi,
                                bool withBackground);
