#include "framework/store/RecordSortKey.h"

#include <QStringView>
#include <algorithm>
#include <bit>
#include <cmath>

void RecordSortKeys::reserve(int n)
{
    keys_.reserve(size_t(std::max(n, 0)));
    text_.reserve(size_t(std::max(n, 0)) * 12);
}

void RecordSortKeys::add(const Value* p)
{
    static const Value none;
    const Value& v = p ? *p : none;
    Entry e{};
    switch (v.type()) {
    case ValueType::Null: e.rank = Missing; break;
    case ValueType::Bool:
    case ValueType::Int32:
    case ValueType::Int64:
        e.rank = Number;
        e.integer = v.toInt64();
        break;
    case ValueType::Double:
        e.real = v.toDouble();
        e.isReal = true;
        // A NaN would compare equal to every number and break the order: it counts as missing.
        e.rank = std::isnan(e.real) ? Missing : Number;
        break;
    case ValueType::Date:
        e.real = v.toDate().secondsSince2001;
        e.isReal = true;
        e.rank = std::isnan(e.real) ? Missing : Moment;
        break;
    case ValueType::Text:
    case ValueType::RichText: {
        const QString t = v.isText() ? v.toText() : v.toRichText().text();
        e.rank = Text;
        e.textStart = text_.size();
        e.length = uint32_t(t.size());
        for (uint32_t k = 0; k < packedChars; ++k) {
            // A missing character packs as 0, below every character, so a shorter text comes first.
            const uint64_t c = k < uint32_t(t.size()) ? t.at(k).unicode() : 0;
            e.prefix[k / 4] |= c << (48 - 16 * (k % 4));
        }
        text_.insert(text_.end(), reinterpret_cast<const char16_t*>(t.utf16()),
                     reinterpret_cast<const char16_t*>(t.utf16()) + t.size());
        break;
    }
    default: e.rank = Other; break;
    }
    keys_.push_back(e);
}

void RecordSortKeys::addAll(const std::vector<const Value*>& values)
{
    constexpr size_t ahead = 16;
    reserve(size() + int(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        if (i + ahead < values.size() && values[i + ahead]) __builtin_prefetch(values[i + ahead]);
        add(values[i]);
    }
}

namespace {
// An integer against a double by their exact values. Turning the integer into
// a double would make 2^53 and 2^53 + 1 both equal to the double 2^53 but not
// to each other, an order a sort cannot keep.
int compareExactly(int64_t i, double d)
{
    constexpr double two63 = 9223372036854775808.0;
    if (d >= two63) return -1;
    if (d < -two63) return 1;
    const double whole = std::trunc(d);
    const auto w = int64_t(whole);
    if (i != w) return i < w ? -1 : 1;
    return whole < d ? -1 : whole > d ? 1 : 0;
}
} // namespace

int RecordSortKeys::compare(int ia, int ib) const
{
    const Entry& a = keys_[size_t(ia)];
    const Entry& b = keys_[size_t(ib)];
    if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
    switch (a.rank) {
    case Number:
        if (!a.isReal && !b.isReal) return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
        if (a.isReal && b.isReal) return a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
        return a.isReal ? -compareExactly(b.integer, a.real) : compareExactly(a.integer, b.real);
    case Moment: return a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
    case Text: {
        for (int k = 0; k < 4; ++k)
            if (a.prefix[k] != b.prefix[k]) return a.prefix[k] < b.prefix[k] ? -1 : 1;
        const QStringView x(text_.data() + a.textStart, qsizetype(a.length));
        const QStringView y(text_.data() + b.textStart, qsizetype(b.length));
        const int c = x.compare(y, Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    default: return 0;
    }
}

namespace {
// The bits of a double as an unsigned number that orders like the double
// (NaN never gets here; -0 is 0).
uint64_t orderedBits(double d)
{
    if (d == 0) d = 0;
    const uint64_t b = std::bit_cast<uint64_t>(d);
    return b >> 63 ? ~b : b | (uint64_t(1) << 63);
}
} // namespace

RecordSortKeys::Item RecordSortKeys::itemOf(const Entry& e, uint32_t index)
{
    constexpr int64_t exactInDouble = int64_t(1) << 53;
    switch (e.rank) {
    case Number:
        if (e.isReal) return Item{{orderedBits(e.real), 0, 0, 0}, index, 0};
        return Item{{orderedBits(double(e.integer)), 0, 0, 0}, index,
                    e.integer >= -exactInDouble && e.integer <= exactInDouble ? 0 : partial};
    case Moment: return Item{{orderedBits(e.real), 0, 0, 0}, index, 0};
    case Text:
        return Item{{e.prefix[0], e.prefix[1], e.prefix[2], e.prefix[3]}, index,
                    e.length <= packedChars ? e.length : partial};
    default: return Item{{0, 0, 0, 0}, index, 0};
    }
}

template <bool ascending>
bool RecordSortKeys::before(const Item& a, const Item& b) const
{
    for (int k = 0; k < 4; ++k)
        if (a.lead[k] != b.lead[k]) return ascending ? a.lead[k] < b.lead[k] : a.lead[k] > b.lead[k];
    // Equal leads that hold all of both: the shorter text is the smaller.
    int c = 0;
    if (((a.tail | b.tail) & partial) == 0) c = a.tail < b.tail ? -1 : a.tail > b.tail ? 1 : 0;
    else c = compare(int(a.index), int(b.index));
    if (c != 0) return ascending ? c < 0 : c > 0;
    return a.index < b.index;
}

std::vector<int> RecordSortKeys::order(bool ascending) const
{
    const size_t n = keys_.size();
    // The ranks first, in one stable counting pass, in the direction of the sort.
    size_t counts[RankCount] = {};
    for (const Entry& e : keys_) ++counts[e.rank];
    size_t start[RankCount];
    size_t at = 0;
    for (int k = 0; k < RankCount; ++k) {
        const int r = ascending ? k : RankCount - 1 - k;
        start[r] = at;
        at += counts[r];
    }
    std::vector<Item> items(n);
    {
        size_t next[RankCount];
        std::copy(std::begin(start), std::end(start), std::begin(next));
        for (size_t i = 0; i < n; ++i) items[next[keys_[i].rank]++] = itemOf(keys_[i], uint32_t(i));
    }
    // Within a rank by the packed values, where they are equal by the values
    // themselves, then by the place before. Missing values and others are
    // all equal, so the counting pass has already put them in order.
    for (Rank r : {Number, Moment, Text}) {
        const auto first = items.begin() + ptrdiff_t(start[r]);
        const auto last = first + ptrdiff_t(counts[r]);
        if (ascending)
            std::sort(first, last, [this](const Item& a, const Item& b) { return before<true>(a, b); });
        else
            std::sort(first, last, [this](const Item& a, const Item& b) { return before<false>(a, b); });
    }
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = int(items[i].index);
    return order;
}
