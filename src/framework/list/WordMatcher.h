#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

// The words of a search (case-folded, as a list's search words are) found in
// prepared search texts. Each word is looked for by its rarest character
// first, so a scan over 100,000 texts touches few places beyond the
// characters it must read.
class WordMatcher {
public:
    WordMatcher() = default;
    explicit WordMatcher(const QStringList& foldedWords);

    bool isEmpty() const { return words_.empty(); }
    // Every word occurs in the text.
    bool matches(QStringView text) const;
    // The same for a text in Latin-1 bytes; only when every word is Latin-1.
    bool latin1() const { return latin1_; }
    bool matches(const char* text, int64_t length) const;

    // Whatever matches the newer words also matches the older ones (each
    // older word lies inside a newer one): a search that only narrows may
    // test the records the older one found.
    static bool narrows(const QStringList& older, const QStringList& newer);

private:
    struct Word {
        QString text;
        QByteArray bytes;     // Latin-1
        qsizetype pivot = 0;  // the position of its rarest character
    };
    static bool contains(QStringView text, const Word& w);
    static bool containsBytes(const char* text, int64_t length, const Word& w);
    std::vector<Word> words_;
    bool latin1_ = true;
};
