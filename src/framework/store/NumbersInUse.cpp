/*
 * Keeps the used values as ascending runs that neither overlap nor touch, with repeats of a value
 * counted apart in extra_. add and remove look after repeats first and change a run only for a
 * value's first or last use. Because add joins neighbouring runs, the value after a run's end is
 * free, so firstFreeFrom needs one map search and no walk.
 */
#include "framework/store/NumbersInUse.h"

#include <cstdint>
#include <iterator>

void NumbersInUse::clear()
{
    runs_.clear();
    extra_.clear();
}

NumbersInUse::Runs::const_iterator NumbersInUse::runOf(int64_t v) const
{
    auto it = runs_.upper_bound(v);
    if (it == runs_.begin()) return runs_.end();
    --it;
    return v <= it->second ? it : runs_.end();
}

void NumbersInUse::add(int64_t v)
{
    auto next = runs_.upper_bound(v);
    auto prev = next == runs_.begin() ? runs_.end() : std::prev(next);
    if (prev != runs_.end() && v <= prev->second) {
        ++extra_[v];
        return;
    }
    // With runs 1-3 and 5-9, adding 4 joins both into 1-9. The limits are tested first so that v -
    // 1 and v + 1 cannot overflow.
    const bool joinsPrev = prev != runs_.end() && v > INT64_MIN && prev->second == v - 1;
    const bool joinsNext = next != runs_.end() && v < INT64_MAX && next->first == v + 1;
    if (joinsPrev && joinsNext) {
        prev->second = next->second;
        runs_.erase(next);
    } else if (joinsPrev) {
        prev->second = v;
    } else if (joinsNext) {
        // The run now starts at v: its node is kept, only its key changes.
        auto node = runs_.extract(next);
        node.key() = v;
        runs_.insert(std::move(node));
    } else {
        runs_.emplace_hint(next, v, v);
    }
}

void NumbersInUse::remove(int64_t v)
{
    if (auto e = extra_.find(v); e != extra_.end()) {
        if (--e->second == 0) extra_.erase(e);
        return;
    }
    auto it = runs_.upper_bound(v);
    if (it == runs_.begin()) return;
    --it;
    const int64_t first = it->first, last = it->second;
    if (v > last) return;
    if (first == last) {
        runs_.erase(it);
    } else if (v == last) {
        it->second = v - 1;
    } else if (v == first) {
        auto node = runs_.extract(it);
        node.key() = v + 1;
        runs_.insert(std::move(node));
    } else {
        // Removing 4 from 1-9 leaves 1-3 here and adds 5-9 as a new run.
        it->second = v - 1;
        runs_.emplace_hint(std::next(it), v + 1, last);
    }
}

int64_t NumbersInUse::firstFreeFrom(int64_t from) const
{
    auto it = runOf(from);
    if (it == runs_.end()) return from;
    return it->second == INT64_MAX ? INT64_MAX : it->second + 1;
}

int64_t NumbersInUse::highest() const { return runs_.empty() ? 0 : runs_.rbegin()->second; }
