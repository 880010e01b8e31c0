/*
 * Tests whether all words of a search occur in a text. The constructor picks a pivot for each
 * word, the character expected to be rarest, and both matches overloads jump from one pivot hit to
 * the next and compare the whole word only there. The byte overload reads the Latin-1 copies, so
 * callers check latin1() first.
 */
#include "framework/list/WordMatcher.h"

#include <cstring>

namespace {
// How often a character stands in German names and addresses, commonest
// first; any other character counts as rarer than all of these.
int commonness(QChar c)
{
    static const QString order = QStringLiteral("enisratdhulcgmobwfkzpv");
    const qsizetype i = order.indexOf(c);
    // "e" gives 22, "v" gives 1 and a character not listed -1, so a lower value means rarer.
    return i < 0 ? -1 : int(order.size() - i);
}
} // namespace

WordMatcher::WordMatcher(const QStringList& foldedWords)
{
    for (const QString& w : foldedWords) {
        if (w.isEmpty()) continue;
        Word word{w, w.toLatin1(), 0};
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (w[i].unicode() > 0xFF) latin1_ = false;
            // On a tie the earlier position stays. "haus" rates 14, 17, 13, 19, so its pivot is 2,
            // the "u".
            if (commonness(w[i]) < commonness(w[word.pivot])) word.pivot = i;
        }
        words_.push_back(word);
    }
}

bool WordMatcher::contains(QStringView text, const Word& w)
{
    const qsizetype n = w.text.size();
    const qsizetype lastStart = text.size() - n;
    if (lastStart < 0) return false;
    const QChar c = w.text[w.pivot];
    // The pivot cannot stand earlier, as the characters before it need room.
    qsizetype from = w.pivot;
    while (true) {
        const qsizetype p = text.indexOf(c, from);
        if (p < 0 || p - w.pivot > lastStart) return false;
        if (QStringView(text.constData() + (p - w.pivot), n) == QStringView(w.text)) return true;
        from = p + 1;
    }
}

bool WordMatcher::matches(QStringView text) const
{
    for (const Word& w : words_)
        if (!contains(text, w)) return false;
    return true;
}

bool WordMatcher::containsBytes(const char* text, int64_t length, const Word& w)
{
    const int64_t n = w.bytes.size();
    if (n > length) return false;
    const char c = w.bytes[w.pivot];
    const char* at = text + w.pivot;
    // With length 8, a word of 4 and pivot 2, end is text + 7, so offset 6 is the last one
    // searched.
    const char* end = text + (length - n) + w.pivot + 1;  // past the last place the pivot can stand
    while (at < end) {
        const char* hit = static_cast<const char*>(std::memchr(at, c, size_t(end - at)));
        if (!hit) return false;
        if (std::memcmp(hit - w.pivot, w.bytes.constData(), size_t(n)) == 0) return true;
        at = hit + 1;
    }
    return false;
}

bool WordMatcher::matches(const char* text, int64_t length) const
{
    for (const Word& w : words_)
        if (!containsBytes(text, length, w)) return false;
    return true;
}

bool WordMatcher::narrows(const QStringList& older, const QStringList& newer)
{
    // No older words give true, as an empty search finds everything.
    for (const QString& o : older) {
        bool inside = false;
        for (const QString& n : newer)
            if (n.contains(o)) {
                inside = true;
                break;
            }
        if (!inside) return false;
    }
    return true;
}
