/*
 * Places the rows of one page below each other inside the borders, after the letterhead if one is
 * wanted. A letterhead that cannot be drawn does not hold back the rows.
 */
#include "forms/draw/PagePainter.h"

#include "forms/draw/Letterhead.h"
#include "forms/draw/RowPainter.h"

#include <QPainter>

void drawFormPage(QPainter& painter, const FormRows& rows, int page, QPointF pageTopLeft, double dpi)
{
    const FormGeometry& geo = rows.geometry;
    const double left = pageTopLeft.x() + geo.leftBorderPoints();
    const double top = pageTopLeft.y() + geo.topBorderPoints();
    const auto [first, end] = rows.rowsOfPage(page);
    double sum = 0;
    for (int i = first; i < end; ++i) {
        const LayoutRow& r = rows.rows[size_t(i)];
        // Added before drawing, since a row is placed by its bottom edge: heights 12 and 20 give
        // bottoms at top + 12 and top + 32.
        sum += r.height;
        drawOneLine(painter, r, geo, left, top, top + sum, dpi);
    }
}

void drawFormPageWithBackground(QPainter& painter, const FormRows& rows, int page, QPointF pageTopLeft, double dpi,
                                bool withBackground)
{
    if (withBackground) {
        const QString pdf = rows.backgroundOfPage(page);
        if (!pdf.isEmpty())
            drawLetterhead(painter, pdf, QRectF(pageTopLeft, QSizeF(rows.geometry.pageWidth(), rows.geometry.pageHeight())), dpi);
    }
    drawFormPage(painter, rows, page, pageTopLeft, dpi);
}
