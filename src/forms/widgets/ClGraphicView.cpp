/*
 * Paints laid-out rows as a vertical strip of paper pages. setData takes the shared rows and fixes
 * the widget's size from them; paintEvent turns the exposed rectangle into a range of pages and
 * has drawPage paint each one. Size, range and position all rest on the rounded page height from
 * pageRect.
 */
#include "forms/widgets/ClGraphicView.h"

#include "forms/draw/PagePainter.h"

#include <QPaintEvent>
#include <QPainter>

ClGraphicView::ClGraphicView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("graphicView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClGraphicView::setData(std::shared_ptr<const FormRows> rows, bool withBackgrounds)
{
    rows_ = std::move(rows);
    withBackgrounds_ = withBackgrounds;
    setFixedSize(sizeHint());
    // Rows of the same page size and count leave the widget's size unchanged, so the repaint is
    // asked for here.
    update();
}

double ClGraphicView::pixelsPerPoint() const { return logicalDpiY() / 72.0; }

QRect ClGraphicView::pageRect(int page) const
{
    if (!rows_) return QRect();
    const double k = pixelsPerPoint();
    const int w = int(std::lround(rows_->geometry.pageWidth() * k));
    const int h = int(std::lround(rows_->geometry.pageHeight() * k));
    // The height is rounded before it is multiplied, so pages meet without gaps: 842 points at 96
    // dpi give 1123 pixels, and page 2 starts at 2246.
    return QRect(0, page * h, w, h);
}

QSize ClGraphicView::sizeHint() const
{
    if (!rows_) return QSize(0, 0);
    const QRect first = pageRect(0);
    return QSize(first.width(), first.height() * pageCount());
}

void ClGraphicView::drawPage(QPainter& painter, int page) const
{
    if (!rows_) return;
    const QRect r = pageRect(page);
    painter.fillRect(r, Qt::white);
    painter.save();
    const double k = pixelsPerPoint();
    painter.translate(r.topLeft());
    painter.scale(k, k);
    drawFormPageWithBackground(painter, *rows_, page, QPointF(0, 0), logicalDpiY(), withBackgrounds_);
    painter.restore();
}

void ClGraphicView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!rows_) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    const int h = pageRect(0).height();
    if (h <= 0) return;
    // With pages 1123 pixels high, an exposed strip from 1100 to 1200 gives pages 0 and 1.
    const int firstPage = std::max(event->rect().top() / h, 0);
    const int lastPage = std::min(event->rect().bottom() / h, pageCount() - 1);
    for (int p = firstPage; p <= lastPage; ++p) {
        drawPage(painter, p);
        if (p > 0) painter.fillRect(QRect(0, pageRect(p).top(), width(), 1), QColor(190, 190, 190));
    }
}
