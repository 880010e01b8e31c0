/*
 * Answers questions about a path afresh on each call, with nothing cached. fileSize and fileInfo
 * both rest on stat, which follows symbolic links, and answer -3 when it fails or the path is
 * empty; fileInfo then leaves the record as it was.
 */
#include "core/files/FileInfo.h"

#include "core/state/Globals.h"
#include "core/files/FileMessages.h"
#include "core/text/DisplayPath.h"
#include "core/files/HfsCodes.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace {
// Adds the UTC offset in force on that date, so the number reads as wall-clock time: 12:00 UTC at
// an offset of 3600 gives the seconds of 13:00. An invalid time gives 0.
int64_t localSeconds1970(const QDateTime& t)
{
    if (!t.isValid()) return 0;
    return t.toSecsSinceEpoch() + t.toLocalTime().offsetFromUtc();
}
} // namespace

int64_t fileSize(const QString& path, IoResult* report)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // errno is saved before the message is built, since later calls may change it. An empty
        // path never reaches stat, so it gets ENOENT.
        const int err = path.isEmpty() ? ENOENT : errno;
        if (report)
            report->fail(fmt(loc(QStringLiteral("\"%@\"||can't be opened (%@)")), displayPath(path), systemErrorText(err)),
                         -3);
        return -3;
    }
    return int64_t(st.st_size);
}

int fileInfo(const QString& path, FileInfoRecord& info)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return -3;
    const QFileInfo fi(path);
    info.folder = S_ISDIR(st.st_mode) ? 1 : 0;
    info.size = int64_t(st.st_size);
    const QDateTime modified = fi.lastModified();
    const QDateTime born = fi.birthTime();
    info.modificationTime = localSeconds1970(modified);
    info.creationTime = localSeconds1970(born.isValid() ? born : modified);
    hfsCodes(path, info.hfsCreator, info.hfsType);
    return 0;
}

QString fileNameIfExists(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists()) return QString();
    return g.debug ? path : fi.fileName();
}
