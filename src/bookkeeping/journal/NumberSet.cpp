/*
 * Keeps numbers as separate runs that never overlap or touch, with repeats counted in extra_. add
 * and remove use up the repeats first and alter a run only for the first or last occurrence of a
 * number.
 */
#include "bookkeeping/journal/NumberSet.h"

#include <limits>

bool NumberSet::holds(int32_t n) const
{
    auto it = runs_.upper_bound(n);
    if (it == runs_.begin()) return false;
    --it;
    return n <= it->second;
}

void NumberSet::add(int32_t n)
{
    if (n < 1) return;
    if (holds(n)) {
        ++extra_[n];
        return;
    }
    auto next = runs_.upper_bound(n);
    bool joinsNext = next != runs_.end() && next->first == int64_t(n) + 1;
    if (next != runs_.begin()) {
        auto prev = std::prev(next);
        // Widened to 64 bits so that a run ending at the largest number cannot overflow. Adding 5
        // to 1..4 and 6..9 stretches the first run to 9 and drops the second.
        if (int64_t(prev->second) + 1 == n) {
            prev->second = joinsNext ? next->second : n;
            if (joinsNext) runs_.erase(next);
            return;
        }
    }
    if (joinsNext) {
        const int32_t end = next->second;
        runs_.erase(next);
        runs_.emplace(n, end);
        return;
    }
    runs_.emplace(n, n);
}

void NumberSet::remove(int32_t n)
{
    if (n < 1) return;
    if (auto e = extra_.find(n); e != extra_.end()) {
        if (--e->second == 0) extra_.erase(e);
        return;
    }
    auto it = runs_.upper_bound(n);
    if (it == runs_.begin()) return;
    --it;
    if (n > it->second) return;
    // Copied out because erasing the run invalidates `it`. Taking 5 from 1..9 leaves 1..4 and
    // 6..9.
    const int32_t start = it->first, end = it->second;
    runs_.erase(it);
    if (start < n) runs_.emplace(start, n - 1);
    if (n < end) runs_.emplace(n + 1, end);
}

int NumberSet::count(int32_t n) const
{
    if (n < 1 || !holds(n)) return 0;
    auto e = extra_.find(n);
    return 1 + (e == extra_.end() ? 0 : e->second);
}

int32_t NumberSet::highest() const { return runs_.empty() ? 0 : runs_.rbegin()->second; }

int64_t NumberSet::firstFreeFrom(int64_t from) const
{
    if (from < 1) from = 1;
    if (from > std::numeric_limits<int32_t>::max()) return from;
    auto it = runs_.upper_bound(int32_t(from));
    if (it == runs_.begin()) return from;
    --it;
    return from <= it->second ? int64_t(it->second) + 1 : from;
}

void NumberSet::clear()
{
    runs_.clear();
    extra_.clear();
}
