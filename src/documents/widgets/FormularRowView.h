#pragma once
#include "forms/rows/FormRows.h"

#include <QAbstractScrollArea>
#include <functional>
#include <set>
#include <vector>

class QMimeData;

// The rows of a laid-out document, one below the other, each drawn as the
// printer draws it. Only the rows a repaint touches are drawn; the heights
// are summed once per layout pass. Selection is a set of row numbers that
// the window keeps whole lines in; the window answers double clicks, keys,
// drags and drops through the callbacks.
class FormularRowView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit FormularRowView(QWidget* parent = nullptr);

    // The rows of a new layout pass; the selection is kept where its rows still exist.
    void setRows(const FormRows* rows);
    const std::vector<LayoutRow>& rows() const;
    const std::set<int>& selection() const { return selection_; }
    void setSelection(std::set<int> rows);
    // Row number at a point of the viewport, -1 below the last row.
    int rowAt(int y) const;
    // Where a drop at viewport y goes: before the row under it, or after it in its lower half.
    int dropIndexAt(int y) const;
    // The top of row r in viewport pixels (scrolled).
    int rowTop(int r) const;
    double pixelsPerPoint() const;
    void scrollToRow(int r);
    // Rows drawn by the last paint (for the tests of the speed).
    int paintedRows() const { return painted_; }

    std::function<void(int row, double xPoints)> onDoubleClick;
    std::function<void()> onSelectionChanged;
    std::function<void(QKeyEvent*)> onKey;
    // A drag of the selected lines starts; answers the data, nullptr for none.
    std::function<QMimeData*()> makeDrag;
    std::function<bool(const QMimeData*)> canDrop;
    std::function<bool(const QMimeData*, int childIndex, bool copy)> drop;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateScrollBars();
    double rowHeight(const LayoutRow& r) const;
    const FormRows* rows_ = nullptr;
    std::vector<double> tops_;  // top of each row in points, and the total at the end
    std::set<int> selection_;
    QPoint pressAt_;
    int pressRow_ = -1;
    int painted_ = 0;
};
