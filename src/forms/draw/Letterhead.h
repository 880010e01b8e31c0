#pragma once
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// Letterheads: page 1 of a background PDF under the pages of a form. On screen
// and on printers it is drawn from poppler's rendering (kept for repaints);
// saved PDFs get it as vectors (PdfOutput). A PDF that cannot be read leaves
// the page white and is logged, never a box while painting.

// The letterhead scaled to fit the page (keeping its proportions, centred).
// False when the file gives no page.
bool drawLetterhead(QPainter& painter, const QString& pdfPath, const QRectF& page, double dpi);
// Page 1 of the PDF at the pixel size; a null image when it cannot be read.
QImage letterheadImage(const QString& pdfPath, QSize pixels);
// The size of page 1 in points; empty when the file gives no page.
QSizeF letterheadPageSize(const QString& pdfPath);
