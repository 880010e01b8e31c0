/*
 * Builds and classifies paths as text, where a folder carries a final "/". resolveAlias sits
 * beneath joinPathResolve and subFolderPath, while dataPath and relativeDataPath convert in
 * opposite directions around companyState().dataPath. Parts are joined without a separator, so a
 * base folder has to bring its own "/".
 */
#include "core/files/FilePaths.h"

#include "core/state/CompanyState.h"
#include "core/files/FileMessages.h"
#include "core/text/DisplayPath.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace {
// "/a//" becomes "/a"; the size check keeps the root "/" from turning into an empty text.
QString withoutFinalSlash(QString p)
{
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p;
}
} // namespace

QString resolveAlias(const QString& path, bool slash)
{
    if (path.isEmpty()) return path;
    // With a final "/" the path would name the folder behind the link, not the link itself, and
    // the test below would miss it.
    const QFileInfo fi(withoutFinalSlash(path));
    if (!fi.isSymLink()) return path;
    const QString target = fi.canonicalFilePath();  // empty when the link is broken
    if (target.isEmpty()) return path;
    return slash ? target + QLatin1Char('/') : target;
}

QString joinPathResolve(const QString& first, const QString& second) { return resolveAlias(first + second, false); }

QString subFolderPath(const QString& base, const QString& name, bool create, IoResult* failure)
{
    // Resolving comes before creating, so a missing folder is made at, and returned as, the path
    // the link leads to.
    const QString path = resolveAlias(base + name + QLatin1Char('/'), true);
    if (create && !QFileInfo(path).isDir() && makeFolders(path) != 0) {
        const QString text = fmt(loc(QStringLiteral("Folder %@ can't be created")), displayPath(path));
        // The message goes to one place: the caller's result when there is one, otherwise the
        // protocol.
        if (failure)
            failure->fail(text);
        else
            logError(text);
    }
    return path;
}

int makeFolders(const QString& path) { return !path.isEmpty() && QDir().mkpath(path) ? 0 : -1; }

bool isInTrash(const QString& path)
{
    // The added "/" lets the trash folder itself match as well as what lies in it: a path ending
    // in "/.Trash" becomes ".../.Trash/".
    const QString p = withoutFinalSlash(path) + QLatin1Char('/');
    if (p.contains(QLatin1String("/.Trash/")) || p.contains(QLatin1String("/.Trashes/"))) return true;
    // Volume trash folders of the desktop: "/.Trash-<uid>/".
    static const QRegularExpression volumeTrash(QStringLiteral("/\\.Trash-[0-9]+/"));
    if (volumeTrash.match(p).hasMatch()) return true;
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return !home.isEmpty() && p.startsWith(withoutFinalSlash(home) + QStringLiteral("/Trash/"));
}

QString folderPathOfURL(const QUrl& url)
{
    if (!url.isLocalFile()) return QString();
    const QString path = withoutFinalSlash(url.toLocalFile()) + QLatin1Char('/');
    if (isInTrash(path)) return QString();
    return path;
}

QString dataPath(const QString& stored)
{
    if (stored.isEmpty() || stored.startsWith(QLatin1Char('/'))) return stored;
    return companyState().dataPath + stored;
}

QString relativeDataPath(const QString& path)
{
    // With the folder "/d/T/", "/d/T/a/b" is stored as "a/b", and dataPath turns that back into
    // "/d/T/a/b".
    const QString& folder = companyState().dataPath;
    // The folder itself stays whole, so that dataPath gives it back.
    if (folder.isEmpty() || path.size() <= folder.size() || !path.startsWith(folder)) return path;
    return path.mid(folder.size());
}

// Compares code units without regard to language: "Z" comes before "a", and "Ä" after "z".
bool fileNameLess(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; }

void sortFileNames(QStringList& names) { std::sort(names.begin(), names.end(), fileNameLess); }
