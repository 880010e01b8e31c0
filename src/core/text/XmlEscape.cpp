/*
 * Builds the escaped text in one pass over the UTF-16 units; surrogate pairs go through the
 * default branch unchanged.
 */
#include "core/text/XmlEscape.h"

QString xmlEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar ch : text) {
        char16_t c = ch.unicode();
        switch (c) {
        // An ampersand that already begins an entity is escaped again, so a text must pass through
        // here only once.
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&apos;"); break;
        default:
            // Only tab, LF and CR of the C0 controls are allowed in XML 1.0.
            if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                out += u' ';
            else
                out += ch;
        }
    }
    return out;
}
