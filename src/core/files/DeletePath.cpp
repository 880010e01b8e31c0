/*
 * Deletes a file, a link or a whole folder after checking that the object is of the kind the
 * caller expects. The kind is read with lstat(), so a link to a folder is treated as a file and
 * unlinked.
 */
#include "core/files/DeletePath.h"

#include "core/files/FileMessages.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

IoResult deletePath(const QString& path, int kind)
{
    QString p = path;
    // "link/" would name the folder behind a link; the link itself is meant.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    const QByteArray native = QFile::encodeName(p);
    struct stat st;
    if (p.isEmpty() || ::lstat(native.constData(), &st) != 0) return IoResult::failure(QString());
    const bool folder = S_ISDIR(st.st_mode);
    if (kind == DeleteFile && folder)
        return IoResult::failure(fmt(loc(QStringLiteral("Achtung!|%@|ist ein Ordner")), displayPath(path)));
    if (kind == DeleteFolder && !folder)
        return IoResult::failure(fmt(loc(QStringLiteral("Achtung!|%@|ist eine Datei")), displayPath(path)));
    // A folder goes with its contents; when this fails, part of them may already be gone.
    const bool gone = folder ? QDir(p).removeRecursively() : ::unlink(native.constData()) == 0;
    if (gone) return IoResult();
    // removeRecursively() answers only true or false, so a fixed EACCES supplies the reason for
    // folders.
    const int err = folder ? EACCES : errno;
    return IoResult::failure(
        fmt(QStringLiteral("„%@“||kann nicht gelöscht werden:|%@."), displayPath(path), systemErrorText(err)));
}
