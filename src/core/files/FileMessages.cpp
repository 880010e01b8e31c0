/*
 * Turns an errno value into the reason that callers put into their messages. Codes that come to
 * the same thing for the user share a text; the others get the system's description.
 */
#include "core/files/FileMessages.h"

#include <cerrno>
#include <cstring>

QString systemErrorText(int err)
{
    switch (err) {
    // Needs its own case: the system's text for 0 speaks of success, which would be wrong inside a
    // failure message.
    case 0: return QStringLiteral("unbekannter Fehler");
    case ENOENT: return QStringLiteral("nicht vorhanden");
    case EACCES:
    case EPERM: return QStringLiteral("keine Berechtigung");
    case ENOSPC: return QStringLiteral("Kein Speicherplatz auf dem Datenträger");
    // Kept apart from ENOSPC because a used-up quota can stop a write while the disk still has
    // room.
    case EDQUOT: return QStringLiteral("Kein Speicherplatz: das Kontingent auf dem Datenträger ist erschöpft");
    case EFBIG: return QStringLiteral("die Datei ist zu groß für den Datenträger");
    case EROFS: return QStringLiteral("Datenträger ist schreibgeschützt");
    case ENOTDIR: return QStringLiteral("ein Teil des Pfads ist kein Ordner");
    case EISDIR: return QStringLiteral("ist ein Ordner");
    case EIO: return QStringLiteral("Ein-/Ausgabefehler");
    case ENAMETOOLONG: return QStringLiteral("der Name ist zu lang");
    case ELOOP: return QStringLiteral("zu viele symbolische Verweise");
    case EMFILE:
    case ENFILE: return QStringLiteral("zu viele geöffnete Dateien");
    case ENOMEM: return QStringLiteral("nicht genug Arbeitsspeicher");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("wird gerade benutzt");
    case EEXIST: return QStringLiteral("ist schon vorhanden");
    case EXDEV: return QStringLiteral("liegt auf einem anderen Datenträger");
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT: return QStringLiteral("das Netzlaufwerk antwortet nicht");
    // strerror answers in the encoding of the process's locale, hence fromLocal8Bit; its language
    // follows the locale too.
    default: return QStringLiteral("%1 (Fehler %2)").arg(QString::fromLocal8Bit(std::strerror(err))).arg(err);
    }
}
