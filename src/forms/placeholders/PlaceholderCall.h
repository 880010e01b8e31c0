#pragma once
#include <QString>

// Column arguments of a placeholder besides a column number n (left edge at
// n) and -n (right edge at n).
constexpr int columnFlowing = -666;  // no position: after the previous item
constexpr int columnRule = -667;     // a horizontal rule
constexpr int columnNone = -668;     // an in-form setting: nothing is output

// Format codes of the letters; a number stands for itself.
constexpr int formatNone = -1;
constexpr int formatE = 1, formatD = 2, formatI = 3, formatW = 4, formatL = -2;

// The bytes of a placeholder from its "<" to the end of its line: Mac Roman,
// upper case, one byte per character of the text. Reading past the end gives 0.
struct PlaceholderBytes {
    const char* data = nullptr;
    int size = 0;
    char at(int i) const { return i >= 0 && i < size ? data[i] : '\0'; }
};

// One placeholder being expanded: what a family reads, and what it answers.
struct PlaceholderCall {
    PlaceholderBytes bytes;
    const QChar* source = nullptr;  // the text from "<" on, as many characters as bytes
    int nameLength = 0;             // of the matched name, "<" included
    QString result;                 // the value as plain text
    int consumed = 0;               // characters from "<" through the closing one
    int column = columnFlowing;
    int format = formatNone;
    char formatLetter = 0;          // the letter when the format was given as one

    // Characters of the text, within the line.
    QString sourceText(int from, int n) const
    {
        if (from < 0 || from >= bytes.size || n <= 0) return QString();
        return QString(source + from, std::min(n, bytes.size - from));
    }
};
