/*
 * Looks up the resource folder afresh on each call and builds the help page's path on it, German
 * or English by g.german; opening the page and reporting its absence both rest on that lookup.
 */
#include "core/app/Resources.h"

#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/text/Localizable.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString resourceFolder()
{
    // An installed program finds them in share/tavolin2; one run from its build, in the source tree.
    QString env = qEnvironmentVariable("TAVOLIN2_RESOURCES");
    QStringList candidates;
    if (!env.isEmpty()) candidates << env;
    // applicationDirPath() needs an application object; without one this candidate is left out.
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/tavolin2"));
    candidates << QStringLiteral(TAVOLIN_BUILD_RESOURCES) << QStringLiteral(TAVOLIN_SOURCE_RESOURCES);
    for (const QString& c : candidates) {
        // The first existing directory wins, so the environment variable goes before the rest.
        // cleanPath drops a trailing slash, so one is added back: /usr/bin/../share/tavolin2 gives
        // /usr/share/tavolin2/.
        QString p = QDir::cleanPath(c);
        if (QFileInfo(p).isDir()) return p + QLatin1Char('/');
    }
    return QString();
}

QString documentationPage()
{
    QString folder = resourceFolder() + (g.german ? QStringLiteral("Dokumentation") : QStringLiteral("Documentation"));
    QString page = folder + (g.german ? QStringLiteral("/Dokumentation.html") : QStringLiteral("/Documentation.html"));
    QFileInfo fi(page);
    // size() is 0 for a missing file too, so an empty page counts as missing.
    return QFileInfo(folder).isDir() && fi.size() > 0 ? fi.absoluteFilePath() : QString();
}

void openDocumentation()
{
    if (const QString page = documentationPage(); !page.isEmpty()) {
        workspace().open(QUrl::fromLocalFile(page));
        return;
    }
    errBox(loc(QStringLiteral("||Folder 'Documentation' not found")));
}
