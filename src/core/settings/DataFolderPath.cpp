/*
 * Turns a stored or a default folder location into a path with links resolved and a final "/", so
 * that two paths to one folder can be compared as text.
 */
#include "core/settings/DataFolderPath.h"

#include "core/state/CompanyState.h"
#include "core/files/FilePaths.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

QString folderPathOfStoredFolder(const QString& path)
{
    if (path.isEmpty()) return QString();
    QFileInfo fi(path);
    if (!fi.isDir()) return QString();
    QString canonical = fi.canonicalFilePath();
    // The canonical path is empty when the folder vanished after the isDir test.
    if (canonical.isEmpty()) return QString();
    return folderPathOfURL(QUrl::fromLocalFile(canonical));
}

QString defaultDataFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) docs = QDir::homePath();
    QString folder = resolveAlias(QDir(docs).filePath(companyState().folderName), false);
    if (makeFolders(folder) != 0) {
        // Still the path: the write test then tells the user, nothing lands elsewhere.
        logError(fmt(QStringLiteral("Daten-Ordner kann nicht angelegt werden: %@"), folder));
        return folder + QLatin1Char('/');
    }
    // Only an existing folder has a canonical path, so this comes after makeFolders. If it is
    // still empty, the path from resolveAlias stands.
    QString canonical = QFileInfo(folder).canonicalFilePath();
    return (canonical.isEmpty() ? folder : canonical) + QLatin1Char('/');
}
