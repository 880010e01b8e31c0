#include "contacts/store/PersonSortKeys.h"

#include "framework/store/SideBySide.h"

#include <QChar>
#include <algorithm>
#include <bit>

namespace {
// One UTF-16 unit folded as the case-insensitive compare of QString folds it:
// a low surrogate after a high one stands for the whole character, every
// other unit for itself, and the character's simple case folding is taken.
char32_t foldUnit(const char16_t* s, qsizetype i)
{
    const char16_t c = s[i];
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? char32_t(c + 32) : char32_t(c);
    char32_t ucs4 = c;
    if (QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(s[i - 1])) ucs4 = QChar::surrogateToUcs4(s[i - 1], c);
    return QChar::toCaseFolded(ucs4);
}

// A double as a number whose unsigned order is the double's order (-0 as 0).
uint64_t orderedBits(double v)
{
    const uint64_t u = std::bit_cast<uint64_t>(v + 0.0);
    return u >> 63 ? ~u : u | (uint64_t(1) << 63);
}

// Three folded characters (21 bits each) per word; the rank above the first two.
constexpr int charBits = 21;
void packChar(uint64_t* lead, uint32_t k, char32_t c)
{
    const uint32_t word = (k + 1) / 3, slot = (k + 1) % 3;
    lead[word] |= uint64_t(c) << (charBits * (2 - slot));
}
} // namespace

void PersonSortKeys::reserve(int n)
{
    const size_t m = size_t(std::max(n, 0));
    items_.reserve(m);
    folded_.reserve(m * 8);
    start_.reserve(m);
    length_.reserve(m);
}

PersonSortKeys::Item& PersonSortKeys::push(int rank, int64_t lastPos)
{
    Item it{};
    it.lead[0] = uint64_t(rank) << 62;
    it.lastPos = lastPos;
    it.index = uint32_t(items_.size());
    items_.push_back(it);
    start_.push_back(uint32_t(folded_.size()));
    length_.push_back(0);
    return items_.back();
}

void PersonSortKeys::addNumber(int rank, int64_t value, int64_t lastPos)
{
    push(rank, lastPos).lead[1] = uint64_t(value) ^ (uint64_t(1) << 63);
}

void PersonSortKeys::addReal(double value, int64_t lastPos) { push(0, lastPos).lead[1] = orderedBits(value); }

void PersonSortKeys::addText(int rank, const QString& text, int64_t lastPos)
{
    hasTexts_ = true;
    const qsizetype n = text.size();
    if (n > qsizetype(packedChars)) {
        const auto seen = longTexts_.constFind(text);
        if (seen != longTexts_.constEnd()) {
            const Item same = items_[*seen];
            Item& it = push(rank, lastPos);
            std::copy(std::begin(same.lead), std::end(same.lead), it.lead);
            it.lead[0] = (same.lead[0] & ~(uint64_t(3) << 62)) | (uint64_t(rank) << 62);
            it.tail = same.tail;
            start_.back() = start_[*seen];
            length_.back() = length_[*seen];
            return;
        }
        longTexts_.insert(text, uint32_t(items_.size()));
    }
    Item& it = push(rank, lastPos);
    const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t f = foldUnit(s, i);
        folded_.push_back(f);
        if (i < qsizetype(packedChars)) packChar(it.lead, uint32_t(i), f);
    }
    length_.back() = uint32_t(n);
    it.tail = n <= qsizetype(packedChars) ? uint32_t(n) : partial;
}

int PersonSortKeys::compareWhole(uint32_t a, uint32_t b) const
{
    const char32_t* x = folded_.data() + start_[a];
    const char32_t* y = folded_.data() + start_[b];
    const uint32_t m = length_[a], n = length_[b];
    if (x == y && m == n) return 0;  // the same text
    // Only called on equal leads: the packed characters are equal.
    for (uint32_t k = std::min({packedChars, m, n}), l = std::min(m, n); k < l; ++k)
        if (x[k] != y[k]) return x[k] < y[k] ? -1 : 1;
    return m < n ? -1 : (m > n ? 1 : 0);
}

int PersonSortKeys::compareItems(const Item& a, const Item& b) const
{
    for (int k = 0; k < 4; ++k)
        if (a.lead[k] != b.lead[k]) return a.lead[k] < b.lead[k] ? -1 : 1;
    if (a.tail == b.tail && a.tail != partial) return 0;
    return compareWhole(a.index, b.index);
}

template <bool ascending, int words>
bool PersonSortKeys::before(const Item& a, const Item& b) const
{
    for (int k = 0; k < words; ++k)
        if (a.lead[k] != b.lead[k]) return ascending ? a.lead[k] < b.lead[k] : a.lead[k] > b.lead[k];
    if (words == 4 && (a.tail != b.tail || a.tail == partial)) {
        const int c = a.tail != partial && b.tail != partial ? (a.tail < b.tail ? -1 : 1) : compareWhole(a.index, b.index);
        if (c != 0) return ascending ? c < 0 : c > 0;
    }
    if (a.lastPos != b.lastPos) return a.lastPos < b.lastPos;
    return a.index < b.index;
}

int PersonSortKeys::compare(int a, int b) const
{
    // The items are in index order until takeOrder().
    return compareItems(items_[size_t(a)], items_[size_t(b)]);
}

template <bool ascending, int words>
void PersonSortKeys::sortItems()
{
    const auto less = [this](const Item& a, const Item& b) { return before<ascending, words>(a, b); };
    // The order is strict, so sorting side by side gives the order of a single sort.
    sortSideBySide(items_, less);
}

std::vector<int> PersonSortKeys::takeOrder(bool ascending)
{
    if (hasTexts_) ascending ? sortItems<true, 4>() : sortItems<false, 4>();
    else ascending ? sortItems<true, 2>() : sortItems<false, 2>();
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) order[i] = int(items_[i].index);
    items_.clear();
    return order;
}
