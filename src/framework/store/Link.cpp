/*
 * Writes Links as hexadecimal and cuts the station setting to one byte.
 */
#include "framework/store/Link.h"

#include "core/access/PrefAccess.h"

QString linkText(Link link) { return QString::number(quint64(link), 16).toUpper(); }

int64_t ownStation() { return prefLong(KEY("ClientServer"), 0) & 0xFF; }
