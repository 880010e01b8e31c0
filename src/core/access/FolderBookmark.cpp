/*
 * Remembers folders as plain paths in the company settings and finds them again.
 * folderFromBookmark prefers the stored path; with g.master set or nothing stored, it stores the
 * given path and returns it.
 */
#include "core/access/FolderBookmark.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/settings/DataFolderPath.h"
#include "core/shell/ProgressWindow.h"
#include "core/text/Format.h"

#include <QFileInfo>

void prefSetBookmark(Key key, const QString& path) { prefSetObject(key, Value(path)); }

QString folderFromBookmark(Key key, const QString& path, const QString& folderTitle)
{
    QString stored = dicString(prefs, key);
    if (!g.master && !stored.isEmpty()) {
        // Looking up a folder on a network volume can take long, so the message appears before the
        // disk is asked.
        progressWindow().showTimebar(fmt(QStringLiteral("Verbindung zum %@-Ordner wird hergestellt"), folderTitle), 1);
        // A folder that vanished falls back to the path given; one in the trash counts as none.
        QString result = QFileInfo(stored).isDir() ? folderPathOfStoredFolder(stored) : path;
        progressWindow().hideTimebar(folderTitle);
        return result;
    }
    if (path.isEmpty()) return QString();
    prefSetBookmark(key, path);
    return path;
}
