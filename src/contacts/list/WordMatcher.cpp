/*
 * Tests whether a text contains every search word, searching for each word's rarest letter first
 * so that few places need a full comparison. The constructor picks that letter, the pivot, and
 * contains() uses it. Case is not folded here, so words and text must arrive folded alike.
 */
#include "contacts/list/WordMatcher.h"

namespace {
// How often a character stands in German names and addresses, commonest
// first; any other character counts as rarer than all of these.
int commonness(QChar c)
{
    // "e" scores 22, "v" 1 and unlisted characters -1; the lowest score becomes the pivot.
    static const QString order = QStringLiteral("enisratdhulcgmobwfkzpv");
    const qsizetype i = order.indexOf(c);
    return i < 0 ? -1 : int(order.size() - i);
}
} // namespace

WordMatcher::WordMatcher(const QStringList& foldedWords)
{
    for (const QString& w : foldedWords) {
        if (w.isEmpty()) continue;
        Word word{w, 0};
        // In "schmidt" the "m" at 3 wins with 9; on a tie the earlier letter stays.
        for (qsizetype i = 1; i < w.size(); ++i)
            if (commonness(w[i]) < commonness(w[word.pivot])) word.pivot = i;
        words_.push_back(word);
    }
}

bool WordMatcher::contains(QStringView text, const Word& w)
{
    const qsizetype n = w.text.size();
    const qsizetype lastStart = text.size() - n;
    if (lastStart < 0) return false;
    const QChar c = w.text[w.pivot];
    // A pivot found earlier would put the word's start before the text. In "hans schmidt" the "m"
    // at 8 gives start 5, which is also the last possible start.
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

// "mei" to "meier" narrows; an empty older list always does.
bool WordMatcher::narrows(const QStringList& older, const QStringList& newer)
{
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
