/*
 * Supplies the program's icon and, if the application has no window icon with any size to offer,
 * draws a blue rounded square with white lettering instead.
 */
#include "core/widgets/ProgramIcon.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QPixmap drawnMark(int edge)
{
    QPixmap pm(edge, edge);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A margin of 4 percent on each side: at an edge of 64 the box starts at 2.56 and is 58.88
    // wide.
    const QRectF box(edge * 0.04, edge * 0.04, edge * 0.92, edge * 0.92);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor(0x2f, 0x6f, 0xb8));
    fill.setColorAt(1, QColor(0x1b, 0x3f, 0x73));
    QPainterPath shape;
    shape.addRoundedRect(box, edge * 0.18, edge * 0.18);
    p.fillPath(shape, fill);
    QFont font = QApplication::font();
    font.setBold(true);
    // Rounded down to whole pixels: an edge of 16 gives 7.
    font.setPixelSize(int(edge * 0.46));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("T2"));
    return pm;
}
} // namespace

QIcon programIcon()
{
    const QIcon own = QApplication::windowIcon();
    if (!own.isNull() && !own.availableSizes().isEmpty()) return own;
    QIcon mark;
    // Drawn separately at each size, so small icons need not be scaled down from a large one.
    for (int edge : {16, 32, 64, 128}) mark.addPixmap(drawnMark(edge));
    return mark;
}
