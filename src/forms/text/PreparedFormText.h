#pragma once
#include "core/values/Values.h"

#include <QByteArray>
#include <QHashFunctions>
#include <unordered_map>
#include <vector>

// A form text made ready for one layout run: its characters as Mac Roman bytes
// in upper case (one byte per UTF-16 unit, so positions stay those of the text),
// the places of each line kind, and the start of every attribute run.
class PreparedFormText {
public:
    PreparedFormText() = default;
    explicit PreparedFormText(const RichText& text);

    const RichText& text() const { return text_; }
    const QString& plain() const { return text_.text(); }
    int length() const { return text_.length(); }
    // Placeholder names compare against these bytes: a-z upper-cased, characters
    // Mac Roman cannot hold as "?", typographic quotes at a placeholder's ends
    // as plain ones.
    const QByteArray& upperBytes() const { return upper_; }
    // Every place where the kind occurs, in order (a plain, case-sensitive search).
    const std::vector<int>& occurrences(const QString& kind) const;
    // The attributes of character i.
    Dict attributesAt(int i) const;
    // End of the line that starts at `from`: the first line break at or after it, or the text's end.
    int lineEnd(int from) const;

private:
    RichText text_;
    QByteArray upper_;
    std::vector<int> runStarts_;
    std::vector<int> lineBreaks_;  // the places of the line breaks, in order
    // Node-based: the places of one kind stay where they are while others are added.
    struct KindHash {
        size_t operator()(const QString& s) const noexcept { return qHash(s); }
    };
    mutable std::unordered_map<QString, std::vector<int>, KindHash> kinds_;
};

// The Mac Roman byte of a character; '?' where Mac Roman has none.
char macRomanByte(char16_t c);
