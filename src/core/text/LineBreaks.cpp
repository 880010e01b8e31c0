/*
 * Handles line breaks inside a QString; skipLineBreak moves a range on to the next line and,
 * treating a run of breaks as one, passes over empty lines.
 */
#include "core/text/LineBreaks.h"

#include <algorithm>

namespace {
bool isBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u'\f' || c == 0x2028 || c == 0x2029;
}
} // namespace

QString lineBreaksToBar(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c == u'\r' || c == u'\n') c = u'|';
    return out;
}

int skipLineBreak(const QString& text, TextRange& range)
{
    // A range reaching past the text is read as far as the text goes.
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, text.size());
    qsizetype i = start;
    while (i < end && !isBreak(text[i].unicode())) ++i;
    if (i < end) {
        while (i < end && isBreak(text[i].unicode())) ++i;
        if (i < end) {
            // The length is set first, because end() still needs the old location. For ab, CR, LF,
            // cd the range {0,6} becomes {4,2}.
            range.length = range.end() - i;
            range.location = i;
            return 0;
        }
    }
    range.location = range.end();
    range.length = 0;
    return -1;
}
