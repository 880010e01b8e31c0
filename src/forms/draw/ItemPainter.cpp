/*
 * Draws the laid-out pieces of one item text, and offers the unit and colour helpers its callers
 * need. A piece is either text or an attachment, and an attachment is either a picture or a
 * barcode drawn as filled rectangles. Horizontal places come from the layout; vertical ones are
 * measured up from the baseline in `origin`.
 */
#include "forms/draw/ItemPainter.h"

#include "core/richtext/TextAttributes.h"
#include "forms/barcode/Barcode.h"
#include "forms/measure/FontCache.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

QColor colorOf(const Dict& a)
{
    const Value* v = a.find(textattr::color());
    if (!v || !v->isColor()) return Qt::black;
    const Color c = v->toColor();
    // Components are limited to 0..1, so a stored 1.2 is drawn as 1.0.
    return QColor::fromRgbF(std::clamp(c.red, 0.0f, 1.0f), std::clamp(c.green, 0.0f, 1.0f), std::clamp(c.blue, 0.0f, 1.0f),
                            std::clamp(c.alpha, 0.0f, 1.0f));
}

void drawSymbol(QPainter& p, const BarcodeSymbol& s, const QRectF& box, const QColor& color)
{
    const double mw = box.width() / s.width, mh = box.height() / s.rows;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int r = 0; r < s.rows; ++r) {
        int c = 0;
        while (c < s.width) {
            if (!s.dark(r, c)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < s.width && s.dark(r, end)) ++end;
            // Neighbouring dark modules become one rectangle, so antialiasing leaves no light
            // seams inside a bar: dark modules 3 to 5 at 2 points each give one bar 6 points wide.
            p.drawRect(QRectF(box.left() + c * mw, box.top() + r * mh, (end - c) * mw, s.rows == 1 ? box.height() : mh));
            c = end;
        }
    }
    p.restore();
}

} // namespace

double painterDpi(const QPainter& painter)
{
    const QPaintDevice* d = painter.device();
    return d ? double(d->logicalDpiY()) : 72.0;
}

double beginPoints(QPainter& painter)
{
    const double dpi = painterDpi(painter);
    // Multiplies the present transformation, so call it once per painter: 144 dpi scales by 2, and
    // a second call would make it 4.
    painter.scale(dpi / 72.0, dpi / 72.0);
    return dpi;
}

QColor itemColor(const RichText& text)
{
    for (const RichTextRun& r : text.runs())
        if (r.attributes.contains(textattr::color())) return colorOf(r.attributes);
    return Qt::black;
}

void drawItemText(QPainter& p, const RichText& text, const ItemLayout& layout, QPointF origin, double dpi)
{
    const QString& s = text.text();
    for (const ItemPiece& piece : layout.pieces) {
        const double x = origin.x() + piece.x;
        if (piece.attachment) {
            const AttachmentInfo& a = *piece.attachment;
            // The attachment stands on the baseline: y grows downwards, so its top is its height
            // above the origin.
            const QRectF box(x, origin.y() - a.size.height(), a.size.width(), a.size.height());
            if (a.kind == AttachmentKind::Image) {
                const QImage img = attachmentImage(a.data);
                if (!img.isNull()) p.drawImage(box, img);
            } else if (const BarcodeSymbol* sym = cachedBarcode(a.kind == AttachmentKind::Code128 ? BarcodeKind::Code128
                                                                                             : BarcodeKind::QrCode, a.data)) {
                drawSymbol(p, *sym, box, colorOf(piece.attributes));
            }
            continue;
        }
        p.setFont(runFontForDpi(piece.attributes, dpi));
        p.setPen(colorOf(piece.attributes));
        // A positive shift raises the text, as for superscripts.
        p.drawText(QPointF(x, origin.y() - piece.baselineShift), s.mid(piece.start, piece.length));
    }
}
