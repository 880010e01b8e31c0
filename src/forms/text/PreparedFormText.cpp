/*
 * Builds lookup data for a form text once, so that matching placeholders and finding lines and
 * attributes need no repeated scans of the whole text. The constructor fills the byte string, the
 * line breaks and the run starts, all in positions of the text itself; occurrences() adds the
 * places of a kind when it is first asked for.
 */
#include "forms/text/PreparedFormText.h"

#include "core/richtext/CodePage.h"
#include "forms/text/LineKinds.h"

#include <algorithm>
#include <array>

namespace linekind {
bool isPageKind(const QString& kind)
{
    return kind == pageHead() || kind == pageFoot() || kind == carryHead() || kind == carryFoot();
}
}

namespace {
constexpr char openQuote = char(0xD2), closeQuote = char(0xD3), lowQuote = char(0xE3);  // “ ” „

const std::array<char, 65536>& macRomanTable()
{
    static const std::array<char, 65536> t = [] {
        std::array<char, 65536> a;
        // What the loop below leaves unset stays '?', so a lookup works for any UTF-16 unit
        // without a range check.
        a.fill('?');
        const CodePage& mac = CodePage::macRoman();
        for (int b = 0; b < 256; ++b) {
            const char16_t c = mac.decode(uint8_t(b));
            if (c != 0xFFFD) a[c] = char(b);
        }
        return a;
    }();
    return t;
}
} // namespace

char macRomanByte(char16_t c) { return macRomanTable()[c]; }

PreparedFormText::PreparedFormText(const RichText& text) : text_(text)
{
    const QString& s = text.text();
    const auto& table = macRomanTable();
    upper_.resize(s.size());
    char* u = upper_.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        char b = table[s[i].unicode()];
        if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
        u[i] = b;
    }
    // A quoted literal may be typed with the editor's smart quotes.
    for (qsizetype i = 0; i < upper_.size(); ++i) {
        const char b = u[i];
        if (b != openQuote && b != closeQuote && b != lowQuote) continue;
        // In <„Menge“,R62> the low quote follows the < and the closing one stands before the
        // comma, so both become plain quotes; quotes inside the literal stay.
        const bool afterLt = i > 0 && u[i - 1] == '<';
        const bool beforeEnd = i + 1 < upper_.size() && (u[i + 1] == '>' || u[i + 1] == ',');
        if (afterLt || (b != lowQuote && beforeEnd)) u[i] = '"';
    }
    for (qsizetype i = 0; i < s.size(); ++i)
        if (isFormLineBreak(s[i].unicode())) lineBreaks_.push_back(int(i));
    runStarts_.reserve(text.runs().size());
    int pos = 0;
    for (const RichTextRun& r : text.runs()) {
        runStarts_.push_back(pos);
        pos += r.length;
    }
}

const std::vector<int>& PreparedFormText::occurrences(const QString& kind) const
{
    auto it = kinds_.find(kind);
    if (it != kinds_.end()) return it->second;
    // An empty kind gets an empty list; a search for it would match at every position.
    std::vector<int> places;
    const QString& s = plain();
    if (!kind.isEmpty())
        for (qsizetype i = s.indexOf(kind); i >= 0; i = s.indexOf(kind, i + 1)) places.push_back(int(i));
    return kinds_.emplace(kind, std::move(places)).first->second;
}

Dict PreparedFormText::attributesAt(int i) const
{
    if (i < 0 || i >= length() || runStarts_.empty()) return Dict();
    // Steps back from the first start beyond i: with starts 0 and 5, character 4 is in run 0 and
    // character 5 in run 1.
    auto it = std::upper_bound(runStarts_.begin(), runStarts_.end(), i);
    const size_t run = size_t(it - runStarts_.begin()) - 1;
    return text_.runs()[run].attributes;
}

int PreparedFormText::lineEnd(int from) const
{
    const auto next = std::lower_bound(lineBreaks_.begin(), lineBreaks_.end(), std::max(from, 0));
    return next != lineBreaks_.end() ? *next : length();
}
