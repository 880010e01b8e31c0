/*
 * Keeps a record's picture as PNG bytes inside the record or as a TIFF file whose name comes from
 * the record's link. The flag PicOnDisk joins the two: it is set after a successful write, and
 * reading and deleting check it before they go to the file. An "Image" entry in the record takes
 * precedence over the file when reading. Saving and deleting work on the file and the flag and
 * leave that entry alone.
 */
#include "core/settings/RecordImages.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/CompanyState.h"
#include "core/files/AtomicWrite.h"
#include "core/files/FilePaths.h"
#include "core/messages/Protocol.h"
#include "core/shell/MessageWindow.h"
#include "core/text/Format.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {
// Fits a picture into an edge × edge square, centred; a picture that already
// fits (and is not tiny) stays as it is.
QImage scaleImage(const QImage& image, double edge)
{
    if (image.isNull()) return QImage();
    const int w = image.width(), h = image.height();
    // With an edge of 128, a 128 × 100 picture is returned unchanged, while a 10 × 10 one is
    // enlarged to 128 × 128 below.
    if (edge >= h && edge >= w && w >= 11 && h >= 11) return image;
    const int side = int(edge);
    if (side <= 0) return QImage();
    // The smaller ratio makes both sides fit: 400 × 300 with edge 128 gives 0.32, so 128 × 96,
    // drawn 16 pixels from the top. The lower limit of 1 keeps a very flat picture visible: 1000 ×
    // 2 would otherwise get height 0.
    double factor = std::min(edge / w, edge / h);
    QSize scaled(std::max(1, int(w * factor + 0.5)), std::max(1, int(h * factor + 0.5)));
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter p(&square);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRect(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled), image);
    // The painter has to let go of the square before it is returned.
    p.end();
    return square;
}

QByteArray tiffData(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // Fails, for one, when Qt has no TIFF plugin; saveRecordImage takes the empty result as that
    // failure.
    if (!writer.write(image)) return QByteArray();
    return bytes;
}
} // namespace

QByteArray imageData(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString picturePath(int kind, int64_t link, int64_t addressIndex, bool create, const QString& extension,
                    IoResult* failure)
{
    // Only the low 32 bits name the file, so a negative link gives at most eight hex digits. Link
    // 255 with address 2 becomes "PFF-A2.tiff" for a person and "AFF.tiff" for an article, where
    // the address plays no part.
    const int64_t l = link & 0xFFFFFFFF;
    if (kind == 1) {
        QString folder = subFolderPath(companyState().dataPath, QStringLiteral("Personenbilder"), create, failure);
        return fmt(QStringLiteral("%@P%lX-A%ld.%@"), folder, l, addressIndex, extension);
    }
    QString folder = subFolderPath(companyState().dataPath, QStringLiteral("Artikelbilder"), create, failure);
    return fmt(QStringLiteral("%@A%lX.%@"), folder, l, extension);
}

QImage recordImage(Dict& record, int kind, int64_t link, int64_t addressIndex)
{
    // The entry alone decides: if its data cannot be decoded the image is null, and the file is
    // not tried.
    if (const Value* stored = record.find(KEY("Image"))) {
        QImage image;
        if (stored->isData()) image.loadFromData(stored->toData());
        return image;
    }
    if (!dicBool(record, KEY("PicOnDisk"))) return QImage();
    QImageReader reader(picturePath(kind, link, addressIndex, false, QStringLiteral("tiff")));
    QImage image = reader.read();
    // The first call returns the full picture but stores the scaled one, which later calls then
    // find above. A "PicPixel" of 0 gives no thumbnail and removes the entry.
    QImage thumb = scaleImage(image, double(prefLong(KEY("PicPixel"), 128)));
    if (thumb.isNull()) record.remove(KEY("Image"));
    else record.set(KEY("Image"), Value(imageData(thumb)));
    return image;
}

void saveRecordImage(Dict& record, const QImage& image, int kind, int64_t link, int64_t addressIndex)
{
    if (!prefBool(KEY("PicsOnDisk"), false)) return;
    if (image.isNull()) {
        deleteRecordImage(record, kind, link, addressIndex);
        return;
    }
    // Collects a folder or encoding failure, so the file is written only when both steps went
    // well. The flag is set last and thus never announces a picture whose write failed.
    IoResult written;
    QString path = picturePath(kind, link, addressIndex, true, QStringLiteral("tiff"), &written);
    QByteArray bytes = tiffData(image);
    if (bytes.isEmpty()) written.fail(QStringLiteral("TIFF nicht verfügbar"));
    if (written.ok()) written = writeFileAtomically(path, bytes, false);
    if (written.ok()) {
        dicSetBool(record, KEY("PicOnDisk"), true);
        return;
    }
    // One line in the message window; the reason goes to the protocol.
    logError(fmt(QStringLiteral("saveRecordImage %@: %@"), path, (written.texts() + written.logLines()).join(QLatin1String(" / "))));
    errList(fmt(QStringLiteral("Das Bild (%@) konnte nicht auf der Disk gespeichert werden"), path), QColor(Qt::red));
}

void deleteRecordImage(Dict& record, int kind, int64_t link, int64_t addressIndex)
{
    // Without the flag the record has no file of its own, and nothing is removed.
    if (!dicBool(record, KEY("PicOnDisk"))) return;
    QFile::remove(picturePath(kind, link, addressIndex, false, QStringLiteral("tiff")));
    dicSetBool(record, KEY("PicOnDisk"), false);
}

bool optimizeRecordImage(Dict& record)
{
    const Value v = record.value(KEY("Image"));
    if (!v.isData()) return false;
    const QByteArray stored = v.toData();
    QImage image;
    if (!image.loadFromData(stored)) return false;
    // One plain bitmap: whatever layers or formats the stored picture had.
    QByteArray plain = imageData(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                                : QImage::Format_RGB32));
    // An empty result means encoding failed, so the stored picture is kept. Equal bytes mean the
    // record already has this form, and the caller need not save it.
    if (plain.isEmpty() || plain == stored) return false;
    record.set(KEY("Image"), Value(plain));
    return true;
}
