#pragma once
#include "forms/rows/FormRows.h"

#include <QWidget>
#include <memory>

// The canvas of the preview: the pages one below the other, page 1 at the
// top, each on white paper with its letterhead when asked for. Only the pages
// a repaint touches are drawn.
class ClGraphicView : public QWidget {
    Q_OBJECT
public:
    explicit ClGraphicView(QWidget* parent = nullptr);
    void setData(std::shared_ptr<const FormRows> rows, bool withBackgrounds);
    const FormRows* rows() const { return rows_.get(); }
    int pageCount() const { return rows_ ? std::max(rows_->pageCount(), 1) : 0; }
    // Page p (from 0) in the canvas's pixels.
    QRect pageRect(int page) const;
    QSize sizeHint() const override;
    // Draws one page into the painter, which is set to the canvas's pixels.
    void drawPage(QPainter& painter, int page) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pixelsPerPoint() const;
    std::shared_ptr<const FormRows> rows_;
    bool withBackgrounds_ = false;
};
