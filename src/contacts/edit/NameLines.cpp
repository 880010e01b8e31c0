/*
 * Converts a name line between its stored text and the dialog's fields; the split flag decides
 * which fields are read back when storing.
 */
#include "contacts/edit/NameLines.h"

namespace {
const QChar nameSplit = QLatin1Char('<');
}

bool nameLineSplit(const QString& stored, bool firm, bool secondLine)
{
    if (stored.contains(nameSplit)) return true;
    return stored.isEmpty() && firm == secondLine;
}

// Both forms are filled whatever split says: "Meier<Anna" gives last "Meier", first "Anna" and
// single "Meier<Anna".
NameLine nameLineOf(const QString& stored, bool split)
{
    NameLine line;
    line.split = split;
    line.single = stored;
    const qsizetype at = stored.indexOf(nameSplit);
    if (at < 0) {
        line.last = stored;
    } else {
        line.last = stored.left(at);
        line.first = stored.mid(at + 1);
    }
    return line;
}

QString storedNameLine(const NameLine& line)
{
    if (!line.split) return line.single;
    // Without this an empty split line would be stored as a bare "<".
    if (line.first.isEmpty() && line.last.isEmpty()) return QString();
    return line.last + nameSplit + line.first;
}

NameLine switchedNameLine(const NameLine& line) { return nameLineOf(storedNameLine(line), !line.split); }
