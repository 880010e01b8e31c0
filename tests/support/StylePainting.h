#pragma once
#include <QAbstractItemView>
#include <QImage>
#include <QStyledItemDelegate>

// A view's cells as its own cell painter paints them and as the style's cell
// painter paints them, for a list that must look as the style would draw it.
inline std::pair<QImage, QImage> ownAndStylePainted(QAbstractItemView* view)
{
    auto shot = [view] {
        view->viewport()->update();
        return view->viewport()->grab().toImage();
    };
    const QImage own = shot();
    QAbstractItemDelegate* ours = view->itemDelegate();
    QStyledItemDelegate stock;
    view->setItemDelegate(&stock);
    const QImage styles = shot();
    view->setItemDelegate(ours);
    return {own, styles};
}

// How many pixels two pictures of the same size differ in (all of them where the sizes differ).
inline int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}
