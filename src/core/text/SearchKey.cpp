/*
 * Reduces texts to a form in which spelling variants compare equal: "Müller & Co." and "MUELLER
 * CO" both give MUELLERCO. containsNoCase does not use that form; it only ignores case, so
 * punctuation and umlauts count there.
 */
#include "core/text/SearchKey.h"

namespace {
bool dropped(char16_t c)
{
    switch (c) {
    case u'\n': case u'\f': case u'\r': case u' ': case u'&': case u'(': case u')': case u'+':
    case u',': case u'-': case u'.': case u'/': case u':': case u';': case u'=': case u'?': case u'_':
        return true;
    default: return false;
    }
}
} // namespace

QString upperTransliterate(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar ch : text) {
        char16_t c = ch.unicode();
        if (dropped(c)) continue;
        switch (c) {
        case u'Ä': case u'ä': out += QLatin1String("AE"); break;
        case u'Ö': case u'ö': out += QLatin1String("OE"); break;
        case u'Ü': case u'ü': out += QLatin1String("UE"); break;
        case u'ß': out += QLatin1String("SS"); break;
        default: out += ch.toUpper();
        }
    }
    return out;
}

bool containsNoCase(const QString& needle, const QString& text)
{
    // A null text contains nothing here, not even an empty needle, which contains() would find.
    if (text.isNull()) return false;
    return text.contains(needle, Qt::CaseInsensitive);
}
