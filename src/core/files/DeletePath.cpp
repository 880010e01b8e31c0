#include "core/files/DeletePath.h"

#include "core/files/FileMessages.h"
#include "core/text/DisplayPath.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

int deletePath(const QString& path, int kind)
{
    QString p = path;
    // "link/" would name the folder behind a link; the link itself is meant.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    const QByteArray native = QFile::encodeName(p);
    struct stat st;
    if (p.isEmpty() || ::lstat(native.constData(), &st) != 0) return -1;
    const bool folder = S_ISDIR(st.st_mode);
    if (kind == DeleteFile && folder) {
        errBox(fmt(loc(QStringLiteral("Achtung!|%@|ist ein Ordner")), displayPath(path)));
        return -1;
    }
    if (kind == DeleteFolder && !folder) {
        errBox(fmt(loc(QStringLiteral("Achtung!|%@|ist eine Datei")), displayPath(path)));
        return -1;
    }
    if (folder) return QDir(p).removeRecursively() ? 0 : -1;
    return ::unlink(native.constData()) == 0 ? 0 : -1;
}
