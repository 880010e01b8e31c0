/*
 * Works on the path's text alone; a path under none of the known mount folders comes back
 * unchanged.
 */
#include "core/text/DisplayPath.h"

namespace {
// Length of "/media/<user>/" at the start, or 0.
qsizetype userMountPrefix(const QString& path, QLatin1String base)
{
    if (!path.startsWith(base)) return 0;
    qsizetype slash = path.indexOf(QLatin1Char('/'), base.size());
    // In "/media/anna/Stick" the slash is at 11, so 12 characters go; an empty user name gives 0.
    return slash > base.size() ? slash + 1 : 0;
}
} // namespace

QString displayPath(const QString& path)
{
    if (path.startsWith(QLatin1String("/Volumes/"))) return path.mid(9);
    qsizetype n = userMountPrefix(path, QLatin1String("/media/"));
    if (!n) n = userMountPrefix(path, QLatin1String("/run/media/"));
    return n ? path.mid(n) : path;
}
