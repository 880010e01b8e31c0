#pragma once
#include <QString>
#include <array>
#include <cstdint>

struct UConverter;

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

// The ICU converter of a double-byte page, or nullptr where the page has
// single bytes: a font's "\fcharsetN" (128 Shift-JIS, 129 Hangul, 134 GB2312,
// 136 Big5, and the Mac's 78 Japanese, 79 traditional and 102 simplified
// Chinese, 80 Korean) or a document's "\ansicpgN" (932, 936, 949, 950).
const char* doubleByteCharset(int charset);
const char* doubleBytePage(int number);

// Decodes a double-byte page byte by byte, as an RTF file hands the bytes
// over, so that a character whose lead and trail byte come one at a time is
// decoded whole.
class DoubleByteDecoder {
public:
    explicit DoubleByteDecoder(const char* converter);
    ~DoubleByteDecoder();
    DoubleByteDecoder(const DoubleByteDecoder&) = delete;
    DoubleByteDecoder& operator=(const DoubleByteDecoder&) = delete;

    const char* converter() const { return name_; }
    // Appends the character the byte completes; nothing after a lead byte.
    void feed(uint8_t byte, QString& out);
    // Whether a lead byte waits for its trail byte.
    bool waiting() const { return waiting_; }
    // A lead byte left alone becomes U+FFFD.
    void finish(QString& out);

private:
    void convert(const char* in, int32_t length, bool flush, QString& out);
    const char* name_;
    UConverter* converter_ = nullptr;
    bool waiting_ = false;
};
