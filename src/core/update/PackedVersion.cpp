/*
 * Reads a packed version digit by digit and stops at the first character that is no hexadecimal
 * digit, ignoring the rest.
 */
#include "core/update/PackedVersion.h"

std::optional<int64_t> readHexVersion(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) i += 2;
    int64_t v = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        if (d < 0) break;
        v = v * 16 + d;
        // Tested after each digit, so v stays below 2^36 and cannot overflow, however many digits
        // follow.
        if (v > 0xFFFFFFFFLL) return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return v;
}
