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
    for (int b = 128; b < 256; ++b) table_[size_t(b)] = 0xFFFD;
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(icuName(number), &err);
    if (U_FAILURE(err) || !c) return;
    for (int b = 128; b < 256; ++b) {
        const char in = char(b);
        UChar out[4];
        err = U_ZERO_ERROR;
        ucnv_reset(c);
        int32_t n = ucnv_toUChars(c, out, 4, &in, 1, &err);
        if (U_SUCCESS(err) && n == 1 && out[0] != 0x1A) table_[size_t(b)] = out[0];
    }
    ucnv_close(c);
}

const CodePage& CodePage::byNumber(int number)
{
    static std::mutex lock;
    static std::map<int, std::unique_ptr<CodePage>> pages;
    const int n = knownNumber(number);
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<CodePage>& p = pages[n];
    if (!p) p.reset(new CodePage(n));
    return *p;
}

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

int CodePage::encode(char16_t c) const
{
    if (c < 128) return c;
    for (int b = 128; b < 256; ++b)
        if (table_[size_t(b)] == c) return b;
    return -1;
}
