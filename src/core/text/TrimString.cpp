/*
 * Moves two indexes inward over blank characters and copies what lies between them once.
 */
#include "core/text/TrimString.h"

namespace {
bool trimmable(QChar c)
{
    char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == 0x202F;
}
} // namespace

QString trimString(const QString& text, bool bothEnds)
{
    qsizetype start = 0, end = text.size();
    while (end > 0 && trimmable(text[end - 1])) --end;
    // After an all-blank text end is 0, so start < end stops this loop at once.
    if (bothEnds)
        while (start < end && trimmable(text[start])) ++start;
    return text.mid(start, end - start);
}
