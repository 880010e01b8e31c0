#pragma once
#include <QString>
#include <array>
#include <cstdint>

// A single-byte code page of RTF files ("\ansicpg1252", "\mac", "\fcharset77").
class CodePage {
public:
    // The page by its Windows number (1252, 1250, 10000 for Mac Roman, 437, 850, ...);
    // unknown numbers give Windows-1252, which RTF files assume.
    static const CodePage& byNumber(int number);
    // The page of a font's "\fcharsetN"; nullptr for 0 and 1 (the document's page).
    static const CodePage* byCharset(int charset);
    static const CodePage& windows1252() { return byNumber(1252); }
    static const CodePage& macRoman() { return byNumber(10000); }

    int number() const { return number_; }
    // The character of a byte; U+FFFD where the page has none.
    char16_t decode(uint8_t byte) const { return table_[byte]; }
    // The byte of a character, or -1 when the page cannot hold it.
    int encode(char16_t c) const;

private:
    explicit CodePage(int number);
    int number_;
    std::array<char16_t, 256> table_{};
};
