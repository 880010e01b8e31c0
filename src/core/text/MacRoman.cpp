#include "core/text/MacRoman.h"

#include <cstring>
#include <unicode/ucnv.h>

QString macRomanToString(const QByteArray& bytes)
{
    qsizetype n = bytes.indexOf('\0');
    if (n < 0) n = bytes.size();
    if (n == 0) return QString();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("macintosh", &status);
    if (U_FAILURE(status)) return QString::fromLatin1(bytes.constData(), n);
    // Every Mac Roman byte is one UTF-16 unit.
    QString out(n, Qt::Uninitialized);
    int32_t len = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), int32_t(n + 1), bytes.constData(),
                                int32_t(n), &status);
    ucnv_close(conv);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return QString::fromLatin1(bytes.constData(), n);
    out.truncate(len);
    return out;
}

QString cStringToString(const char* text)
{
    if (!text) return QString();
    return macRomanToString(QByteArray(text, qsizetype(strlen(text))));
}
