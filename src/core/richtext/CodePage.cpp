/*
 * Builds the tables of single-byte code pages with ICU and decodes double-byte pages one byte at a
 * time. A table is made when its number is first asked for and then stays in a shared map, so
 * references to it remain valid. Double-byte pages have no table: a charset or page number gives a
 * converter name, and a DoubleByteDecoder opened with that name keeps the state between bytes.
 */
#include "core/richtext/CodePage.h"

#include <map>
#include <memory>
#include <mutex>
#include <unicode/ucnv.h>

namespace {
const char* icuName(int number)
{
    switch (number) {
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1257: return "windows-1257";
    case 10000: return "macintosh";
    case 437: return "ibm-437";
    case 850: return "ibm-850";
    case 28591: return "ISO-8859-1";
    default: return "windows-1252";
    }
}

// Folds unknown numbers into 1252 before the map is searched, so they share one table. The list
// must match the one in icuName: a page named only there would never be built.
int knownNumber(int number)
{
    switch (number) {
    case 1250: case 1251: case 1253: case 1254: case 1257: case 10000: case 437: case 850: case 28591:
        return number;
    default: return 1252;
    }
}
} // namespace

CodePage::CodePage(int number) : number_(number)
{
    for (int b = 0; b < 128; ++b) table_[size_t(b)] = char16_t(b);
    // The upper half starts as U+FFFD and stays so wherever the page has no character, or
    // throughout when the converter cannot be opened.
    for (int b = 128; b < 256; ++b) table_[size_t(b)] = 0xFFFD;
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(icuName(number), &err);
    if (U_FAILURE(err) || !c) return;
    for (int b = 128; b < 256; ++b) {
        const char in = char(b);
        UChar out[4];
        err = U_ZERO_ERROR;
        // Each byte is converted from a fresh state, so a failed one cannot affect the next.
        ucnv_reset(c);
        int32_t n = ucnv_toUChars(c, out, 4, &in, 1, &err);
        // A byte counts only when it gives exactly one UTF-16 unit; the substitute 0x1A is treated
        // as no character.
        if (U_SUCCESS(err) && n == 1 && out[0] != 0x1A) table_[size_t(b)] = out[0];
    }
    ucnv_close(c);
}

const CodePage& CodePage::byNumber(int number)
{
    static std::mutex lock;
    static std::map<int, std::unique_ptr<CodePage>> pages;
    const int n = knownNumber(number);
    // The lock covers both the search and the building, so two threads cannot make the same page
    // twice.
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<CodePage>& p = pages[n];
    if (!p) p.reset(new CodePage(n));
    return *p;
}

// Charsets that are not listed give nullptr too, among them the double-byte ones such as 128,
// which doubleByteCharset answers.
const CodePage* CodePage::byCharset(int charset)
{
    switch (charset) {
    case 77: return &byNumber(10000);
    case 161: return &byNumber(1253);
    case 162: return &byNumber(1254);
    case 186: return &byNumber(1257);
    case 204: return &byNumber(1251);
    case 238: return &byNumber(1250);
    case 255: return &byNumber(437);
    default: return nullptr;
    }
}

// Searches the upper half from 128 on, so the lowest byte wins when two bytes stand for the same
// character.
int CodePage::encode(char16_t c) const
{
    if (c < 128) return c;
    for (int b = 128; b < 256; ++b)
        if (table_[size_t(b)] == c) return b;
    return -1;
}

const char* doubleByteCharset(int charset)
{
    switch (charset) {
    case 128: case 78: return doubleBytePage(932);
    case 129: case 80: return doubleBytePage(949);
    case 134: case 102: return doubleBytePage(936);
    case 136: case 79: return doubleBytePage(950);
    default: return nullptr;
    }
}

const char* doubleBytePage(int number)
{
    // The Windows pages: what the Mac's pages of these scripts have, and more.
    switch (number) {
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    default: return nullptr;
    }
}

DoubleByteDecoder::DoubleByteDecoder(const char* converter) : name_(converter)
{
    UErrorCode err = U_ZERO_ERROR;
    converter_ = ucnv_open(converter, &err);
    // A null converter is allowed: feed then passes ASCII through and turns other bytes into
    // U+FFFD.
    if (U_FAILURE(err)) converter_ = nullptr;
}

DoubleByteDecoder::~DoubleByteDecoder()
{
    if (converter_) ucnv_close(converter_);
}

void DoubleByteDecoder::convert(const char* in, int32_t length, bool flush, QString& out)
{
    UChar buffer[8];
    const char* source = in;
    const char* const end = in + length;
    // When the buffer is full, ICU has moved source past what it has read and keeps the rest of
    // the output, so the call is repeated until no overflow is reported.
    for (;;) {
        UChar* target = buffer;
        UErrorCode err = U_ZERO_ERROR;
        ucnv_toUnicode(converter_, &target, buffer + 8, &source, end, nullptr, flush, &err);
        for (const UChar* c = buffer; c < target; ++c) out += QChar(*c == 0x1A ? char16_t(0xFFFD) : char16_t(*c));
        if (err != U_BUFFER_OVERFLOW_ERROR) break;
    }
}

void DoubleByteDecoder::feed(uint8_t byte, QString& out)
{
    if (!converter_) {
        out += QChar(byte < 0x80 ? char16_t(byte) : char16_t(0xFFFD));
        return;
    }
    const char in = char(byte);
    convert(&in, 1, false, out);
    UErrorCode err = U_ZERO_ERROR;
    // A lead byte gives no output but stays pending in the converter. On page 932 the byte 0x82
    // sets waiting_, and a following 0xA0 completes U+3042 and clears it.
    waiting_ = ucnv_toUCountPending(converter_, &err) > 0 && U_SUCCESS(err);
}

void DoubleByteDecoder::finish(QString& out)
{
    if (!converter_ || !waiting_) return;
    const char none = 0;
    // Empty input with flush set tells ICU that no trail byte will come; the reset afterwards lets
    // the decoder be fed again.
    convert(&none, 0, true, out);
    ucnv_reset(converter_);
    waiting_ = false;
}
