/*
 * Shows one picture and replaces it from a file panel, a drop or the context menu. Files go
 * through takeFile, which reads and scales them; dropped image data is scaled directly. Both end
 * in setImage, which keeps image_, the shown pixmap and the imageChanged signal together. The drag
 * handlers share highlighted_ with paintEvent, which draws a frame while it is set.
 */
#include "framework/widgets/ClMyImageView.h"

#include "core/access/PrefAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/ui/FilePanels.h"
#include "platform/Prompter.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {
const QStringList pictureTypes = {"pdf", "heic", "heif", "tif", "tiff", "jpeg", "jpg", "gif", "png"};

// Any local file passes here, whatever its type; whether it is a picture shows only when takeFile
// reads it after the drop.
bool carriesPicture(const QMimeData* m)
{
    if (m->hasImage()) return true;
    for (const QUrl& u : m->urls())
        if (u.isLocalFile()) return true;
    return false;
}
} // namespace

ClMyImageView::ClMyImageView(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(64, 64);
}

QImage ClMyImageView::scaledForRecord(const QImage& image)
{
    if (image.isNull()) return image;
    // The lower bound of 1 keeps a zero or negative setting from giving an empty picture.
    const int edge = int(std::max<int64_t>(prefLong(KEY("PicPixel"), 128), 1));
    // Small pictures are not enlarged. With an edge of 128, 100 x 90 stays as it is and 4000 x
    // 3000 becomes 128 x 96.
    if (image.width() <= edge && image.height() <= edge) return image;
    return image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Stores the picture as given, so callers scale first. A null image clears the view, and the
// signal goes out even if the same picture is set again.
void ClMyImageView::setImage(const QImage& image)
{
    image_ = image;
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    emit imageChanged();
}

void ClMyImageView::takeFile(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so that photos taken upright do not lie on their
    // side.
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    // On failure the picture shown before stays and no signal is sent.
    if (img.isNull()) {
        errBox(fmt(QStringLiteral("Das Bild „%@“ kann nicht geladen werden."), path));
        return;
    }
    setImage(scaledForRecord(img));
}

void ClMyImageView::loadImage()
{
    const QStringList paths = openFilesPanel(KEY("LastGraphicDirectory"), QStringLiteral("Bild laden"), pictureTypes);
    if (!paths.isEmpty()) takeFile(paths.first());
}

void ClMyImageView::chooseImage()
{
    // No camera here: the picture collection of the user serves instead.
    Prompter::PanelRequest r;
    r.kind = Prompter::PanelRequest::Kind::OpenFiles;
    r.title = QStringLiteral("Bild aufnehmen");
    r.startFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    r.types = pictureTypes;
    const Prompter::PanelAnswer a = prompter().panel(r);
    if (a.accepted && !a.paths.isEmpty()) takeFile(a.paths.first());
}

void ClMyImageView::deleteImage() { setImage(QImage()); }

QMenu* ClMyImageView::menuForEvent()
{
    auto* menu = new QMenu(this);
    // popup() returns while the menu is still open, so the menu lives on the heap and deletes
    // itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Bild laden"), this, &ClMyImageView::loadImage);
    menu->addAction(QStringLiteral("Bild aufnehmen"), this, &ClMyImageView::chooseImage);
    menu->addAction(QStringLiteral("Bild entfernen"), this, &ClMyImageView::deleteImage);
    return menu;
}

void ClMyImageView::contextMenuEvent(QContextMenuEvent* event) { menuForEvent()->popup(event->globalPos()); }

void ClMyImageView::setHighlighted(bool on)
{
    highlighted_ = on;
    update();
}

void ClMyImageView::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag not accepted here brings no move or drop events, so the view is highlighted only for
    // data it may take.
    if (!carriesPicture(event->mimeData())) return;
    setHighlighted(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ClMyImageView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ClMyImageView::dragLeaveEvent(QDragLeaveEvent*) { setHighlighted(false); }

bool ClMyImageView::takeDropped(const QMimeData* m)
{
    // A drop sends no leave event, so the highlight has to be cleared here, before any return.
    setHighlighted(false);
    if (!m) return false;
    // Image data goes before file URLs when a drag carries both. Of several files only the first
    // local one is taken.
    if (m->hasImage()) {
        setImage(scaledForRecord(qvariant_cast<QImage>(m->imageData())));
        return true;
    }
    for (const QUrl& u : m->urls())
        if (u.isLocalFile()) {
            takeFile(u.toLocalFile());
            return true;
        }
    return false;
}

void ClMyImageView::dropEvent(QDropEvent* event)
{
    if (takeDropped(event->mimeData())) event->acceptProposedAction();
}

void ClMyImageView::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!highlighted_) return;
    QPainter p(this);
    QStyleOptionFocusRect o;
    o.initFrom(this);
    // Painted over the label's own content, 4 pixels in from each side: a 64 x 64 view gets a 56 x
    // 56 frame.
    o.rect = rect().adjusted(4, 4, -4, -4);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
}
