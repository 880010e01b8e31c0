/*
 * Copies a store's Latin-1 search texts into byte blocks, with one span per record telling where
 * its text lies. ensure() packs everything at once, while prepareSlice() works in steps and keeps
 * its place between calls; both rely on begin() and pack(). The record notifications keep the
 * spans parallel to the store's indices, or mark everything stale for a new begin() where they
 * cannot.
 */
#include "framework/list/PackedSearchTexts.h"

#include "framework/store/RecordStore.h"
#include "framework/store/Permute.h"
#include "framework/store/SideWork.h"

#include <algorithm>

namespace {
bool isLatin1(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF) return false;
    return true;
}
} // namespace

bool PackedSearchTexts::current(const RecordStore& store) const
{
    return !stale_ && int(spans_.size()) == store.count();
}

void PackedSearchTexts::ensure(const RecordStore& store)
{
    if (current(store)) return;
    begin(store);
    pack(store, 0, store.count());
}

void PackedSearchTexts::begin(const RecordStore& store)
{
    blocks_.clear();
    spans_.assign(size_t(store.count()), Span{});
    stale_ = false;
}

void PackedSearchTexts::pack(const RecordStore& store, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, int(spans_.size()));
    // The character count is an upper bound for the block, as a Latin-1 character takes one byte,
    // so a single allocation suffices. Unpacked texts that are all empty add up to 0 and stay
    // unpacked.
    qsizetype total = 0;
    for (int i = from; i < to; ++i)
        if (spans_[size_t(i)].length < 0) total += store.preparedSearchText(i).size();
    if (total == 0) return;
    QByteArray block;
    block.reserve(total);
    std::vector<std::pair<int, qsizetype>> starts;  // the block moves no more once filled
    for (int i = from; i < to; ++i) {
        if (spans_[size_t(i)].length >= 0) continue;
        const QString& t = store.preparedSearchText(i);
        if (!isLatin1(t)) continue;
        starts.emplace_back(i, block.size());
        block += t.toLatin1();
    }
    // The stored array shares its buffer with the local one, and growth of blocks_ moves only the
    // array objects, so pointers into the buffer stay valid.
    blocks_.push_back(block);
    const char* base = blocks_.back().constData();
    for (size_t k = 0; k < starts.size(); ++k) {
        // A text ends where the next one starts: starts 0, 5 and 9 in a block of 12 bytes give
        // lengths 5, 4 and 3.
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1].second : block.size();
        spans_[size_t(starts[k].first)] = Span{base + starts[k].second, int64_t(end - starts[k].second)};
    }
}

bool PackedSearchTexts::prepareSlice(const RecordStore& store, int64_t deadline)
{
    constexpr int step = 256;
    if (!current(store)) {
        begin(store);
        cursor_ = 0;
        swept_ = false;
    }
    const int n = store.count();
    if (swept_ && cursor_ >= n) return true;
    while (cursor_ < n) {
        const int to = std::min(n, cursor_ + step);
        pack(store, cursor_, to);
        cursor_ = to;
        // The clock is read only after a step, so a call makes progress even when its deadline has
        // already passed.
        if (cursor_ < n && SideWork::steadyMicroseconds() >= deadline) return false;
    }
    // Records that moved meanwhile may have passed the cursor unpacked; their texts are made by now.
    pack(store, 0, n);
    swept_ = true;
    return true;
}

void PackedSearchTexts::recordChanged(int index)
{
    // The old bytes stay in their block, unused, until begin() clears the blocks.
    if (index >= 0 && index < int(spans_.size())) spans_[size_t(index)].length = -1;
}

void PackedSearchTexts::recordAppended(int index)
{
    if (index == int(spans_.size())) spans_.push_back(Span{});
    else stale_ = true;
}

void PackedSearchTexts::recordRemoved(int index)
{
    // Later spans move down one place; the blocks need no change, since spans hold pointers and
    // not record numbers.
    if (index >= 0 && index < int(spans_.size())) spans_.erase(spans_.begin() + index);
    else stale_ = true;
}

void PackedSearchTexts::reordered(const std::vector<int>& order)
{
    if (order.size() != spans_.size()) {
        stale_ = true;
        return;
    }
    permuteInPlace(spans_, order);
}
