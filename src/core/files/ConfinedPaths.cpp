/*
 * Checks names and stored paths as text and builds paths that stay below a given folder. Both path
 * functions rely on isPlainFileName and answer an empty text for anything they refuse, so callers
 * must test for that.
 */
#include "core/files/ConfinedPaths.h"

#include "core/state/CompanyState.h"

#include <QStringList>

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

QString pathInFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || !isPlainFileName(name)) return QString();
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString confinedDataPath(const QString& stored)
{
    const QString& folder = companyState().dataPath;
    if (stored.isEmpty() || folder.isEmpty()) return QString();
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QString rel = stored;
    if (stored.startsWith(QLatin1Char('/'))) {
        // base ends in "/", so with the data folder "/data" the path "/database/x" does not pass
        // as lying inside.
        if (!stored.startsWith(base)) return QString();
        rel = stored.mid(base.size());
    }
    const QStringList parts = rel.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A final "/" (a folder) is the only empty part allowed.
        if (parts[i].isEmpty() && i == parts.size() - 1 && i > 0) continue;
        if (!isPlainFileName(parts[i])) return QString();
    }
    return base + rel;
}
