/*
 * Cuts greedily at the limit, stepping back to the first byte of a character.
 */
#include "platform/ContentLineFolding.h"

QByteArray foldContentLine(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 74 * 3 + 2);
    qsizetype pos = 0;
    qsizetype limit = 75;
    while (bytes.size() - pos > limit) {
        qsizetype cut = pos + limit;
        while (cut > pos && (uchar(bytes[cut]) & 0xC0) == 0x80) --cut;
        out += bytes.mid(pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        limit = 74;  // the leading blank counts
    }
    out += bytes.mid(pos);
    out += "\r\n";
    return out;
}
