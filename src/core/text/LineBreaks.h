#pragma once
#include "core/text/TextRange.h"

#include <QString>

// Every CR and every LF becomes "|" (so a CR LF pair gives two).
QString lineBreaksToBar(const QString& text);

// Within range: finds the first line-break character (CR, LF, form feed,
// U+2028, U+2029) and the first character after it that is none of these; the
// range then starts there and keeps its end, result 0. When there is no break,
// or nothing follows it, the range becomes empty and the result is -1.
int skipLineBreak(const QString& text, TextRange& range);
