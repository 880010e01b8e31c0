#include "framework/list/PackedSearchTexts.h"

#include "framework/store/RecordStore.h"

namespace {
bool isLatin1(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF) return false;
    return true;
}
} // namespace

void PackedSearchTexts::ensure(const RecordStore& store)
{
    if (!stale_ && int(spans_.size()) == store.count()) return;
    const int n = store.count();
    bytes_.clear();
    spans_.assign(size_t(n), Span{});
    int64_t total = 0;
    for (int i = 0; i < n; ++i) total += store.preparedSearchText(i).size();
    bytes_.reserve(qsizetype(total));
    for (int i = 0; i < n; ++i) {
        const QString& t = store.preparedSearchText(i);
        if (!isLatin1(t)) continue;
        spans_[size_t(i)] = Span{bytes_.size(), t.size()};
        bytes_ += t.toLatin1();
    }
    stale_ = false;
}

void PackedSearchTexts::recordChanged(int index)
{
    if (index >= 0 && index < int(spans_.size())) spans_[size_t(index)].length = -1;
}

void PackedSearchTexts::recordAppended(int index)
{
    if (index == int(spans_.size())) spans_.push_back(Span{});
    else stale_ = true;
}

void PackedSearchTexts::recordRemoved(int index)
{
    if (index >= 0 && index < int(spans_.size())) spans_.erase(spans_.begin() + index);
    else stale_ = true;
}

void PackedSearchTexts::reordered(const std::vector<int>& order)
{
    if (order.size() != spans_.size()) {
        stale_ = true;
        return;
    }
    std::vector<Span> moved;
    moved.reserve(spans_.size());
    for (int i : order) moved.push_back(spans_[size_t(i)]);
    spans_.swap(moved);
}
