#pragma once
#include <QString>
#include <QStringList>

// The words of a search text: split at single blanks, every word must be
// found. An empty word (two blanks in a row) finds every record, so it is
// left out; an empty text finds every record.
class SearchWords {
public:
    SearchWords() = default;
    explicit SearchWords(const QString& text);

    bool isEmpty() const { return words_.isEmpty(); }
    const QStringList& words() const { return words_; }  // case-folded
    // Every word occurs in the record's prepared (case-folded) search text.
    bool matches(QStringView preparedText) const
    {
        for (const QString& w : words_)
            if (!preparedText.contains(w)) return false;
        return true;
    }

private:
    QStringList words_;
};
