#include "core/ui/RememberedFolder.h"

#include "core/access/PrefAccess.h"

#include <QUrl>

QString folderPathWithSlash(const QString& path)
{
    if (path.isEmpty()) return path;
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p == QLatin1String("/") ? p : p + QLatin1Char('/');
}

QString rememberedFolder(Key key)
{
    if (key.isEmpty()) return QString();
    const Value v = prefObject(key, Value());
    // Older settings may hold the folder as a file address; a bookmark blob
    // cannot be resolved here and counts as nothing remembered.
    if (!v.isText()) return QString();
    QString s = v.toText();
    if (s.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) s = QUrl(s).toLocalFile();
    return folderPathWithSlash(s);
}

void rememberFolder(Key key, const QString& folder)
{
    if (key.isEmpty() || folder.isEmpty()) return;
    prefSetObject(key, Value(folderPathWithSlash(folder)));
}
