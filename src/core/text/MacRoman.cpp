#include "core/text/MacRoman.h"

#include "core/text/TextEncoding.h"

#include <cstring>

QString macRomanToString(const QByteArray& bytes)
{
    qsizetype n = bytes.indexOf('\0');
    if (n < 0) n = bytes.size();
    if (n == 0) return QString();
    std::optional<QString> text = decodeText(bytes.left(n), EncodingMacRoman);
    // Every byte is a Mac Roman character, so this only fails without a converter.
    return text ? *text : QString::fromLatin1(bytes.constData(), n);
}

QString cStringToString(const char* text)
{
    if (!text) return QString();
    return macRomanToString(QByteArray(text, qsizetype(strlen(text))));
}
