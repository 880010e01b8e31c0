#include "core/access/FolderBookmark.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/ClApp.h"
#include "core/app/Globals.h"
#include "core/files/FilePaths.h"
#include "core/messages/ClTimebarWindow.h"
#include "core/text/Format.h"

#include <QFileInfo>

void prefSetBookmark(Key key, const QString& path) { prefSetObject(key, Value(path)); }

QString folderFromBookmark(Key key, const QString& path, const QString& folderTitle)
{
    QString stored = dicString(prefs, key);
    if (!g.master && !stored.isEmpty()) {
        if (clApp) clApp->showTimebar(fmt(QStringLiteral("Verbindung zum %@-Ordner wird hergestellt"), folderTitle), 1);
        QString result = path;
        QFileInfo fi(stored);
        if (fi.isDir()) {
            result = fi.absoluteFilePath() + QLatin1Char('/');
            if (isInTrash(result)) result.clear();
        }
        if (clApp && clApp->timebar) clApp->timebar->hideTimebar(folderTitle);
        return result;
    }
    if (path.isEmpty()) return QString();
    prefSetBookmark(key, path);
    return path;
}
