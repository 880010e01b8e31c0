/*
 * Carries an article's picture between its record and a file named by the article's Link. The
 * setting "PicsOnDisk" governs writing to disk and dropping the record's own picture, while
 * loading and copying go by the record's flag "PicOnDisk". Saving, loading and deleting run
 * through the shared record image functions; only copying reads and writes the file here.
 */
#include "articles/store/ArticlePictures.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/files/AtomicWrite.h"
#include "core/settings/RecordImages.h"

#include <QFile>
#include <QImage>

namespace {
constexpr int articlePictureKind = 2;

int64_t linkOf(const Dict& d) { return dicLong(d, KEY("Link")); }
QString pictureFile(int64_t link, bool create)
{
    return picturePath(articlePictureKind, link, 0, create, QStringLiteral("tiff"));
}
} // namespace

bool articlePictureToDisk(Dict& article, bool onlyRecordHeld)
{
    if (!prefBool(KEY("PicsOnDisk"), false)) return false;
    const Value* image = article.find(KEY("Image"));
    if (!image || !image->isData()) return false;
    if (onlyRecordHeld && dicBool(article, KEY("PicOnDisk"))) return false;
    QImage picture;
    picture.loadFromData(image->toData());
    saveRecordImage(article, picture, articlePictureKind, linkOf(article), 0);
    return true;
}

void loadArticlePicture(Dict& article)
{
    if (dicBool(article, KEY("PicOnDisk")) && !article.contains(KEY("Image")))
        recordImage(article, articlePictureKind, linkOf(article), 0);
}

void deleteArticlePicture(Dict& article) { deleteRecordImage(article, articlePictureKind, linkOf(article), 0); }

void dropPictureKeptOnDisk(Dict& article)
{
    if (prefBool(KEY("PicsOnDisk"), false) && dicBool(article, KEY("PicOnDisk"))) article.remove(KEY("Image"));
}

void copyArticlePicture(const Dict& source, Dict& copy)
{
    // With equal Links both records name the same file, so there is nothing to copy.
    if (!dicBool(source, KEY("PicOnDisk")) || linkOf(source) == linkOf(copy)) return;
    QFile from(pictureFile(linkOf(source), false));
    QByteArray bytes;
    if (from.open(QIODevice::ReadOnly)) bytes = from.readAll();
    // An unreadable source, a copy with Link 0 or a failed write all fall through to the picture
    // in the record.
    if (!bytes.isEmpty() && linkOf(copy) != 0) {
        const QString to = pictureFile(linkOf(copy), true);
        if (!to.isEmpty() && writeFileAtomically(to, bytes, false).ok()) return;
    }
    // No file of its own: the picture stays in the record, as far as it is there.
    dicSetBool(copy, KEY("PicOnDisk"), false);
    // A picture the copy already carries wins; the file's bytes are decoded only when it has none.
    if (!copy.contains(KEY("Image")) && !bytes.isEmpty()) {
        const QImage picture = QImage::fromData(bytes);
        if (!picture.isNull()) copy.set(KEY("Image"), Value(imageData(picture)));
    }
}
