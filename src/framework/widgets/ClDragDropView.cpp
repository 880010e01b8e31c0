/*
 * Takes files from a drag and reports them with filesDropped; it stores nothing itself. Enter,
 * move and drop all put the same question to droppedFiles, so what is refused on entering is
 * refused on dropping too. highlighted_ carries the drag state to paintEvent, which draws the
 * ring.
 */
#include "framework/widgets/ClDragDropView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QUrl>

ClDragDropView::ClDragDropView(QWidget* content, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("dragDropView"));
    setAcceptDrops(true);
    auto* layout = new QHBoxLayout(this);
    // Room for the focus ring around what the view holds.
    layout->setContentsMargins(4, 4, 4, 4);
    if (content) layout->addWidget(content);
}

QString ClDragDropView::ownDragType() { return QStringLiteral("application/x-tavolin-attachments"); }

QStringList ClDragDropView::droppedFiles(const QMimeData* data)
{
    QStringList paths;
    // The own type is tested before the URLs are read, so a drag with that mark gives an empty
    // list even if it carries local files.
    if (!data || !data->hasUrls() || data->hasFormat(ownDragType())) return paths;
    // Other URLs are left out one by one: a drag with one local file and one web link gives one
    // path.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) paths << url.toLocalFile();
    return paths;
}

void ClDragDropView::setHighlighted(bool on)
{
    if (highlighted_ == on) return;
    highlighted_ = on;
    update();
}

void ClDragDropView::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHighlighted(true);
}

void ClDragDropView::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) event->ignore();
    else event->acceptProposedAction();
}

void ClDragDropView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setHighlighted(false);
    QFrame::dragLeaveEvent(event);
}

void ClDragDropView::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    // Cleared before the check, because Qt sends no leave event after a drop and the ring would
    // otherwise stay on a refused one.
    setHighlighted(false);
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(paths);
}

void ClDragDropView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!highlighted_) return;
    QPainter p(this);
    QStyleOptionFocusRect ring;
    ring.initFrom(this);
    ring.rect = rect().adjusted(1, 1, -1, -1);
    ring.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &ring, &p, this);
    // The style's ring is faint on some themes: a line in the highlight colour says it plainly.
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // The pen is 2 wide and centred 1 inside the edge, so the line covers about 0 to 2 and keeps
    // clear of the content, which starts at 4.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}
