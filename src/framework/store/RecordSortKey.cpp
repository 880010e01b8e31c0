#include "framework/store/RecordSortKey.h"

#include <QStringView>
#include <algorithm>
#include <bit>
#include <cmath>
#include <thread>

void RecordSortKeys::reserve(int n)
{
    keys_.reserve(size_t(std::max(n, 0)));
    text_.reserve(size_t(std::max(n, 0)) * 12);
}

namespace {
// Below this a list is read and sorted on one thread: starting threads would cost more.
constexpr size_t manyValues = 20'000;

// How many parts a job over n values is split into, one thread each.
int partsFor(size_t n)
{
    if (n < manyValues) return 1;
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// Runs job(0) .. job(parts - 1), all but the first on threads of their own.
template <class Job>
void runParts(int parts, const Job& job)
{
    std::vector<std::thread> threads;
    threads.reserve(size_t(std::max(parts - 1, 0)));
    for (int p = 1; p < parts; ++p) threads.emplace_back(job, p);
    job(0);
    for (std::thread& t : threads) t.join();
}
} // namespace

void RecordSortKeys::add(const Value* p) { keys_.push_back(entryOf(p, text_)); }

RecordSortKeys::Entry RecordSortKeys::entryOf(const Value* p, std::vector<char16_t>& text)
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
        e.textStart = text.size();
        e.length = uint32_t(t.size());
        for (uint32_t k = 0; k < packedChars; ++k) {
            // A missing character packs as 0, below every character, so a shorter text comes first.
            const uint64_t c = k < uint32_t(t.size()) ? t.at(k).unicode() : 0;
            e.prefix[k / 4] |= c << (48 - 16 * (k % 4));
        }
        text.insert(text.end(), reinterpret_cast<const char16_t*>(t.utf16()),
                    reinterpret_cast<const char16_t*>(t.utf16()) + t.size());
        break;
    }
    default: e.rank = Other; break;
    }
    return e;
}

void RecordSortKeys::addAll(const std::vector<const Value*>& values)
{
    constexpr size_t ahead = 16;
    const size_t n = values.size();
    const size_t base = keys_.size();
    const int parts = partsFor(n);
    keys_.resize(base + n);
    // Reading a value on several threads is safe as long as nothing but a
    // text's count of users changes, and that count is atomic. A rich text's
    // handle counts without atomics: those are read on this thread, after.
    struct Part {
        std::vector<char16_t> text;
        std::vector<size_t> richTexts;
    };
    auto partsRead = std::vector<Part>(size_t(parts));
    auto bound = [&](int part) { return n * size_t(part) / size_t(parts); };
    runParts(parts, [&](int part) {
        Part& p = partsRead[size_t(part)];
        std::vector<char16_t>& text = parts == 1 ? text_ : p.text;
        text.reserve(text.size() + (bound(part + 1) - bound(part)) * 12);
        for (size_t i = bound(part); i < bound(part + 1); ++i) {
            if (i + ahead < n && values[i + ahead]) __builtin_prefetch(values[i + ahead]);
            const Value* v = values[i];
            if (v && v->isRichText()) p.richTexts.push_back(i);
            else keys_[base + i] = entryOf(v, text);
        }
    });
    for (int part = 0; part < parts; ++part) {
        const Part& p = partsRead[size_t(part)];
        if (parts > 1) {
            // The part's texts after those of the parts before.
            const uint64_t offset = text_.size();
            text_.insert(text_.end(), p.text.begin(), p.text.end());
            for (size_t i = bound(part); i < bound(part + 1); ++i)
                if (keys_[base + i].rank == Text) keys_[base + i].textStart += offset;
        }
        for (size_t i : p.richTexts) keys_[base + i] = entryOf(values[i], text_);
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

template <bool ascending>
void RecordSortKeys::sortItems(Item* first, Item* last) const
{
    const auto less = [this](const Item& a, const Item& b) { return before<ascending>(a, b); };
    const size_t n = size_t(last - first);
    const int parts = partsFor(n);
    // Each part sorted on a thread of its own (the keys and texts are only
    // read), then neighbours merged into a second buffer and back, the pairs
    // of a round at the same time.
    std::vector<size_t> bounds;
    for (int p = 0; p <= parts; ++p) bounds.push_back(n * size_t(p) / size_t(parts));
    runParts(parts, [&](int p) { std::sort(first + bounds[size_t(p)], first + bounds[size_t(p) + 1], less); });
    if (parts == 1) return;
    std::vector<Item> buffer(n);
    Item* from = first;
    Item* to = buffer.data();
    for (size_t width = 1; width < size_t(parts); width *= 2) {
        const size_t pairs = (size_t(parts) + 2 * width - 1) / (2 * width);
        runParts(int(pairs), [&](int k) {
            const size_t p = size_t(k) * 2 * width;
            const size_t lo = bounds[p];
            const size_t mid = bounds[std::min(p + width, size_t(parts))];
            const size_t hi = bounds[std::min(p + 2 * width, size_t(parts))];
            std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, less);
        });
        std::swap(from, to);
    }
    if (from != first) std::copy(from, from + n, first);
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
        Item* first = items.data() + start[r];
        Item* last = first + counts[r];
        if (ascending) sortItems<true>(first, last);
        else sortItems<false>(first, last);
    }
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = int(items[i].index);
    return order;
}
