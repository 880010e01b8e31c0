/*
 * Shows the laid-out rows of a form in a scroll area and turns mouse, key and drag events into row
 * numbers for its callbacks. setRows() builds tops_, the running sum of the row heights in points,
 * on which hit-testing, scrolling and painting rest. Scroll values and event positions are pixels,
 * so pixelsPerPoint() converts between the two. The view keeps only a pointer to the caller's
 * rows: they must live as long as they are shown, and a change to them needs another setRows().
 */
#include "documents/widgets/FormularRowView.h"

#include "forms/draw/RowPainter.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {
const std::vector<LayoutRow> noRows;
constexpr double leftOffset = 10;  // points
} // namespace

FormularRowView::FormularRowView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("outlineView"));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

// Without rows this refers to the static empty vector, so callers need no null test.
const std::vector<LayoutRow>& FormularRowView::rows() const { return rows_ ? rows_->rows : noRows; }

// A point is 1/72 inch; at 96 dpi this gives 96 / 72, about 1.33 pixels.
double FormularRowView::pixelsPerPoint() const { return logicalDpiY() / 72.0; }

double FormularRowView::rowHeight(const LayoutRow& r) const
{
    if (r.height > 0) return r.height;
    return rows_ ? rows_->geometry.linePitch() : 12;
}

void FormularRowView::setRows(const FormRows* rows)
{
    rows_ = rows;
    const std::vector<LayoutRow>& rs = this->rows();
    // One entry more than there are rows: heights 12, 20 and 12 give 0, 12, 32, 44. Row i reaches
    // from tops_[i] to tops_[i + 1], and the last entry is the total height.
    tops_.assign(rs.size() + 1, 0);
    for (size_t i = 0; i < rs.size(); ++i) tops_[i + 1] = tops_[i] + rowHeight(rs[i]);
    // Selected numbers past the new end are dropped without calling onSelectionChanged; the others
    // stay selected, whatever their rows now show.
    std::erase_if(selection_, [n = int(rs.size())](int r) { return r >= n; });
    updateScrollBars();
    viewport()->update();
}

void FormularRowView::setSelection(std::set<int> rows)
{
    selection_ = std::move(rows);
    viewport()->update();
    if (onSelectionChanged) onSelectionChanged();
}

int FormularRowView::rowAt(int y) const
{
    if (tops_.size() < 2) return -1;
    const double p = (y + verticalScrollBar()->value()) / pixelsPerPoint();
    if (p < 0) return -1;
    // Finds the first top beyond p; the entry before it is the row. With tops 0, 12, 32, 44, p =
    // 12 finds index 2 and so row 1, while p = 50 ends at 3, which is no row, and gives -1.
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), p);
    const int r = int(it - tops_.begin()) - 1;
    return r < int(tops_.size()) - 1 ? r : -1;
}

// Gives the index to insert before. In a row 1 from 12 to 32, p = 20 gives 1 and p = 25 gives 2;
// where there is no row, as below the last one, the drop goes to the end.
int FormularRowView::dropIndexAt(int y) const
{
    const int r = rowAt(y);
    if (r < 0) return int(rows().size());
    const double p = (y + verticalScrollBar()->value()) / pixelsPerPoint();
    return p > (tops_[size_t(r)] + tops_[size_t(r) + 1]) / 2 ? r + 1 : r;
}

int FormularRowView::rowTop(int r) const
{
    if (r < 0 || r >= int(tops_.size())) return 0;
    return int(tops_[size_t(r)] * pixelsPerPoint()) - verticalScrollBar()->value();
}

// Scrolls no further than needed: a row above the view is brought to its top edge, one below to
// its bottom edge.
void FormularRowView::scrollToRow(int r)
{
    if (r < 0 || r + 1 >= int(tops_.size())) return;
    const double k = pixelsPerPoint();
    const int top = int(tops_[size_t(r)] * k), bottom = int(tops_[size_t(r) + 1] * k);
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value()) bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height()) bar->setValue(bottom - viewport()->height());
}

void FormularRowView::updateScrollBars()
{
    const double k = pixelsPerPoint();
    const int total = int(std::ceil((tops_.empty() ? 0 : tops_.back()) * k));
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(int(12 * k));
    const int width = rows_ ? int((rows_->geometry.pageWidth() + leftOffset) * k) : 0;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void FormularRowView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void FormularRowView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::white);
    // Counts the rows drawn by this event; set before the early return, so that an empty view
    // leaves 0.
    painted_ = 0;
    if (!rows_ || rows_->rows.empty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double k = pixelsPerPoint();
    const double y0 = verticalScrollBar()->value() / k;
    // The exposed strip in points of the form; the 1 is added because QRect::bottom() is the last
    // pixel inside the rectangle.
    const double from = y0 + event->rect().top() / k, to = y0 + (event->rect().bottom() + 1) / k;
    int first = int(std::upper_bound(tops_.begin(), tops_.end(), from) - tops_.begin()) - 1;
    first = std::max(first, 0);
    const QColor selected = palette().color(QPalette::Active, QPalette::Highlight).lighter(170);
    painter.scale(k, k);
    // The painter's unit is the point after scale(), so the horizontal scroll value is divided by
    // k; y0 is already in points.
    painter.translate(-horizontalScrollBar()->value() / k, -y0);
    const int n = int(rows_->rows.size());
    for (int i = first; i < n && tops_[size_t(i)] < to; ++i) {
        const LayoutRow& r = rows_->rows[size_t(i)];
        const double top = tops_[size_t(i)], bottom = tops_[size_t(i) + 1];
        if (selection_.count(i))
            painter.fillRect(QRectF(0, top, rows_->geometry.pageWidth() + 2 * leftOffset, bottom - top), selected);
        drawOneLine(painter, r, rows_->geometry, leftOffset, top, bottom, logicalDpiY());
        ++painted_;
    }
}

// Remembers where a drag may start and updates the selection. A plain press selects one row, or
// none on empty space; with Ctrl or Shift it toggles the pressed row, and Shift selects no range.
void FormularRowView::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    pressAt_ = event->position().toPoint();
    pressRow_ = rowAt(pressAt_.y());
    if (event->button() != Qt::LeftButton) return;
    std::set<int> s = selection_;
    const bool extend = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    // Pressing on a selected row keeps the selection, so that it can be dragged.
    if (pressRow_ >= 0 && s.count(pressRow_) && !extend) return;
    if (!extend) s.clear();
    if (pressRow_ >= 0) {
        if (extend && s.count(pressRow_)) s.erase(pressRow_);
        else s.insert(pressRow_);
    }
    setSelection(std::move(s));
}

void FormularRowView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || pressRow_ < 0 || !makeDrag) return;
    if ((event->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    const int row = pressRow_;
    // Cleared before anything else, so that one press starts at most one drag, even when
    // makeDrag() gives no data.
    pressRow_ = -1;
    if (!selection_.count(row)) return;
    QMimeData* data = makeDrag();
    if (!data) return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void FormularRowView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = rowAt(int(event->position().y()));
    if (row >= 0 && onDoubleClick)
        onDoubleClick(row, (event->position().x() + horizontalScrollBar()->value()) / pixelsPerPoint());
}

void FormularRowView::keyPressEvent(QKeyEvent* event)
{
    // Qt delivers key events as accepted, so onKey must call ignore() on a key for the base class
    // to get it.
    if (onKey) onKey(event);
    if (!event->isAccepted()) QAbstractScrollArea::keyPressEvent(event);
}

void FormularRowView::dragEnterEvent(QDragEnterEvent* event)
{
    if (canDrop && canDrop(event->mimeData())) event->acceptProposedAction();
    else event->ignore();
}

void FormularRowView::dragMoveEvent(QDragMoveEvent* event)
{
    if (canDrop && canDrop(event->mimeData())) event->acceptProposedAction();
    else event->ignore();
}

void FormularRowView::dropEvent(QDropEvent* event)
{
    const bool copy = event->dropAction() == Qt::CopyAction || (event->modifiers() & Qt::ControlModifier);
    if (drop && drop(event->mimeData(), dropIndexAt(int(event->position().y())), copy)) {
        // Records of a list are only named by the drop: their list keeps them.
        const bool own = event->source() == this;
        // Move is reported only for a drag within this view without copying; another source sees
        // Copy and has no cause to remove its records.
        event->setDropAction(copy || !own ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}
