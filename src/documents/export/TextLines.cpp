/*
 * Finds one keyed line in a text and moves the caller's range behind it, so that repeated calls
 * read on through the text; without a match, range and target stay as they were.
 */
#include "documents/export/TextLines.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/TrimString.h"

#include <algorithm>

namespace {
bool endsLine(QChar c) { return c == u'\r' || c == u'\n' || c == u'\f'; }
}

int findTextLine(const QString& text, TextRange& range, const QString& keyWord, const QString& secondKeyWord,
                 Dict& target, Key key, bool report)
{
    // Clamped, so a range reaching beyond the text cannot index past its end.
    const qsizetype end = std::clamp<qsizetype>(range.end(), 0, text.size());
    qsizetype p = std::clamp<qsizetype>(range.location, 0, end);
    while (p < end) {
        qsizetype lineEnd = p;
        while (lineEnd < end && !endsLine(text[lineEnd])) ++lineEnd;
        qsizetype s = p;
        while (s < lineEnd && (text[s] == u' ' || text[s] == QChar(0x202F))) ++s;
        const QStringView line(text.constData() + s, lineEnd - s);
        qsizetype matched = -1;
        if (!keyWord.isEmpty() && line.startsWith(keyWord, Qt::CaseInsensitive)) matched = keyWord.size();
        else if (!secondKeyWord.isEmpty() && line.startsWith(secondKeyWord, Qt::CaseInsensitive))
            matched = secondKeyWord.size();
        // Steps over one character only: after CR LF the LF forms an empty line, which matches no
        // key word.
        qsizetype next = lineEnd;
        if (next < end) ++next;  // past the line end
        if (matched >= 0) {
            const QString rest = trimString(line.mid(matched).toString(), true);
            // An empty rest leaves the target's old value but still counts as found.
            if (!rest.isEmpty()) dicSetString(target, key, rest);
            range = {next, end - next};
            return 0;
        }
        p = next;
    }
    if (report) errBox(fmt(QStringLiteral("|Zeile \"%@\"||ist nicht vorhanden"), keyWord));
    return -1;
}
