#include "core/files/FileMessages.h"

#include <cerrno>
#include <cstring>

QString systemErrorText(int err)
{
    switch (err) {
    case ENOENT: return QStringLiteral("nicht vorhanden");
    case EACCES:
    case EPERM: return QStringLiteral("keine Berechtigung");
    case ENOSPC: return QStringLiteral("kein Platz auf dem Datenträger");
    case EROFS: return QStringLiteral("Datenträger ist schreibgeschützt");
    case ENOTDIR: return QStringLiteral("ein Teil des Pfads ist kein Ordner");
    case EISDIR: return QStringLiteral("ist ein Ordner");
    case EIO: return QStringLiteral("Ein-/Ausgabefehler");
    default: return QString::fromLocal8Bit(std::strerror(err));
    }
}
