/*
 * Turns page 1 of a PDF into an image and paints it centred on a form page. Drawing first asks for
 * the page size, fits it into the target, converts the result to pixels and then asks for an image
 * of just that size. Both lookups share one small list of rendered images, most recently used
 * first.
 */
#include "forms/draw/Letterhead.h"

#include "core/text/Format.h"
#include "forms/layout/LayoutMessages.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <poppler-qt6.h>

namespace {

// Pictures of the last letterheads, by file, change time and size: a preview
// repaints the same few again and again.
struct Entry {
    QString path;
    // Part of the key: a file saved again under the same path no longer matches and is rendered
    // anew.
    QDateTime changed;
    QSize pixels;
    QImage image;
    // Lets the page size be answered from any entry of the file, whatever its pixel size, without
    // opening the PDF.
    QSizeF pageSize;
};
std::vector<Entry>& cache()
{
    static std::vector<Entry> c;
    return c;
}
constexpr size_t cacheSize = 8;

std::unique_ptr<Poppler::Document> open(const QString& path)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    // A PDF that still needs a password counts as unreadable, like one without pages.
    if (!doc || doc->isLocked() || doc->numPages() < 1) {
        drawingMessage(fmt(QStringLiteral("Briefpapier \"%@\" kann nicht gelesen werden"), path));
        return nullptr;
    }
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return doc;
}

QRectF fitted(const QSizeF& content, const QRectF& box)
{
    if (content.isEmpty()) return box;
    const QSizeF s = content.scaled(box.size(), Qt::KeepAspectRatio);
    // Centres what the scaling leaves over: a 595 x 842 page in a 595 x 1000 box keeps its size
    // and starts 79 below the top.
    return QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
}

} // namespace

QSizeF letterheadPageSize(const QString& pdfPath)
{
    const QDateTime changed = QFileInfo(pdfPath).lastModified();
    for (const Entry& e : cache())
        if (e.path == pdfPath && e.changed == changed && !e.pageSize.isEmpty()) return e.pageSize;
    std::unique_ptr<Poppler::Document> doc = open(pdfPath);
    if (!doc) return QSizeF();
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    return page ? page->pageSizeF() : QSizeF();
}

QImage letterheadImage(const QString& pdfPath, QSize pixels)
{
    // Bounds the memory of one raster; a refused size gives a null image without a message.
    if (pixels.isEmpty() || pixels.width() > 20000 || pixels.height() > 20000) return QImage();
    const QDateTime changed = QFileInfo(pdfPath).lastModified();
    auto& c = cache();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].path == pdfPath && c[i].changed == changed && c[i].pixels == pixels) {
            // Moves the hit to the front and keeps the order of the others: with i = 2, A B C D
            // becomes C A B D.
            if (i) std::rotate(c.begin(), c.begin() + long(i), c.begin() + long(i) + 1);
            return c.front().image;
        }
    std::unique_ptr<Poppler::Document> doc = open(pdfPath);
    if (!doc) return QImage();
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    if (!page) return QImage();
    const QSizeF size = page->pageSizeF();
    if (size.isEmpty()) return QImage();
    // Poppler takes dots per inch and a page has 72 points per inch: 1190 pixels across 595 points
    // need 144. Each axis has its own value because width and height were rounded separately.
    const double xres = 72.0 * pixels.width() / size.width(), yres = 72.0 * pixels.height() / size.height();
    QImage img = page->renderToImage(xres, yres);
    if (img.isNull()) {
        drawingMessage(fmt(QStringLiteral("Briefpapier \"%@\" kann nicht gezeichnet werden"), pdfPath));
        return img;
    }
    // Only successful renderings are kept, so a failing file is tried again at the next call. A
    // ninth entry pushes out the one unused for longest.
    c.insert(c.begin(), Entry{pdfPath, changed, pixels, img, size});
    if (c.size() > cacheSize) c.pop_back();
    return img;
}

bool drawLetterhead(QPainter& painter, const QString& pdfPath, const QRectF& page, double dpi)
{
    const QSizeF size = letterheadPageSize(pdfPath);
    if (size.isEmpty()) return false;
    const QRectF target = fitted(size, page);
    // A raster of at most 300 dots per inch: printers get a sharp letterhead
    // without pages of hundreds of megabytes.
    const double res = std::min(dpi, 300.0) / 72.0;
    // At 600 dpi the cap gives 300 / 72 pixels per point, so a 595 x 842 target becomes 2479 x
    // 3508 pixels.
    const QImage img = letterheadImage(pdfPath, QSize(int(std::lround(target.width() * res)), int(std::lround(target.height() * res))));
    if (img.isNull()) return false;
    painter.drawImage(target, img);
    return true;
}
