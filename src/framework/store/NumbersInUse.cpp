#include "framework/store/NumbersInUse.h"

#include <cstdint>
#include <iterator>

void NumbersInUse::clear()
{
    counts_.clear();
    runs_.clear();
}

void NumbersInUse::add(int64_t v)
{
    if (counts_[v]++ > 0) return;
    // Join the runs that end just before and start just after v.
    int64_t first = v, last = v;
    auto next = runs_.find(v + 1);
    if (v < INT64_MAX && next != runs_.end()) {
        last = next->second;
        runs_.erase(next);
    }
    auto it = runs_.lower_bound(v);
    if (it != runs_.begin()) {
        auto prev = std::prev(it);
        if (v > INT64_MIN && prev->second == v - 1) {
            first = prev->first;
            runs_.erase(prev);
        }
    }
    runs_[first] = last;
}

void NumbersInUse::remove(int64_t v)
{
    auto c = counts_.find(v);
    if (c == counts_.end()) return;
    if (--c->second > 0) return;
    counts_.erase(c);
    auto it = runs_.upper_bound(v);
    if (it == runs_.begin()) return;
    --it;
    const int64_t first = it->first, last = it->second;
    if (v < first || v > last) return;
    runs_.erase(it);
    if (first < v) runs_[first] = v - 1;
    if (v < last) runs_[v + 1] = last;
}

int64_t NumbersInUse::firstFreeFrom(int64_t from) const
{
    auto it = runs_.upper_bound(from);
    if (it == runs_.begin()) return from;
    --it;
    if (from > it->second) return from;
    return it->second == INT64_MAX ? INT64_MAX : it->second + 1;
}

int64_t NumbersInUse::highest() const { return runs_.empty() ? 0 : runs_.rbegin()->second; }
