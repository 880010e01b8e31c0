#include "core/settings/DataFolderPath.h"

#include "core/app/Globals.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString withSlash(QString p)
{
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}
} // namespace

bool isInTrash(const QString& path)
{
    QString p = withSlash(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!home.isEmpty() && p.startsWith(withSlash(QDir::cleanPath(home)) + QStringLiteral("Trash/")))
        return true;
    // Trash folders of other volumes: "<volume>/.Trash-<uid>/" and "<volume>/.Trash/".
    return p.contains(QStringLiteral("/.Trash-")) || p.contains(QStringLiteral("/.Trash/"));
}

QString folderPathOfStoredFolder(const QString& path)
{
    if (path.isEmpty()) return QString();
    QFileInfo fi(path);
    if (!fi.isDir()) return QString();
    QString canonical = fi.canonicalFilePath();
    if (canonical.isEmpty() || isInTrash(canonical)) return QString();
    return withSlash(canonical);
}

QString defaultDataFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) docs = QDir::homePath();
    QString folder = QDir(docs).filePath(g.folderName);
    if (!QDir().mkpath(folder)) {
        // Still the path: the write test then tells the user, nothing lands elsewhere.
        logError(fmt(QStringLiteral("Daten-Ordner kann nicht angelegt werden: %@"), folder));
        return withSlash(folder);
    }
    QString canonical = QFileInfo(folder).canonicalFilePath();
    return withSlash(canonical.isEmpty() ? folder : canonical);
}
