#pragma once
#include <QString>

// A stretch of a text in UTF-16 units, as parsers of import lines advance it.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    qsizetype end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};
