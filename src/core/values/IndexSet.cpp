/*
 * Tests, adds, removes and lists indices in a set stored as runs of consecutive numbers.
 * addRange() builds the list anew and fuses what meets, while remove() shrinks, drops or splits
 * one run. The queries depend on the runs staying sorted and apart: contains() does a binary
 * search, and the first and last index come from the two ends of the list.
 */
#include "core/values/IndexSet.h"

#include <algorithm>

IndexSet::IndexSet(std::initializer_list<uint64_t> indices) : h_(new IndexSetNode)
{
    for (uint64_t i : indices)
        add(i);
}

bool IndexSet::contains(uint64_t i) const
{
    const auto& r = ranges();
    auto it = std::upper_bound(r.begin(), r.end(), i,
                               [](uint64_t v, const IndexRange& x) { return v < x.first; });
    if (it == r.begin()) return false;
    // The last range starting at or before i is the only one that can hold it. With {2,3} and
    // {10,1}, index 4 gives 4 - 2 = 2 < 3 and is found; 5 gives 3 and is not.
    --it;
    return i - it->first < it->count;
}

void IndexSet::addRange(uint64_t first, uint64_t count)
{
    if (count == 0) return;
    uint64_t last = first + count;  // exclusive
    if (last < first) last = UINT64_MAX;
    auto& r = mutableRanges();
    std::vector<IndexRange> out;
    out.reserve(r.size() + 1);
    bool placed = false;
    for (const IndexRange& x : r) {
        uint64_t xe = x.first + x.count;
        if (xe < first) {
            out.push_back(x);
        } else if (x.first > last) {
            if (!placed) {
                out.push_back({first, last - first});
                placed = true;
            }
            out.push_back(x);
        } else {  // overlaps or touches: merge
            // Widening first and last lets one pass swallow several ranges: adding {3,2} to {1,2}
            // and {5,2} grows to 1..4, then to 1..6, stored as {1,6}.
            first = std::min(first, x.first);
            last = std::max(last, xe);
        }
    }
    if (!placed) out.push_back({first, last - first});
    r.swap(out);
}

void IndexSet::remove(uint64_t i)
{
    auto& r = mutableRanges();
    for (size_t k = 0; k < r.size(); ++k) {
        IndexRange x = r[k];
        if (i < x.first || i - x.first >= x.count) continue;
        uint64_t before = i - x.first;
        uint64_t after = x.count - before - 1;
        if (before == 0 && after == 0) {
            r.erase(r.begin() + long(k));
        } else if (before == 0) {
            r[k] = {i + 1, after};
        } else if (after == 0) {
            r[k] = {x.first, before};
        } else {
            // Removing 6 from {4,5} has before = 2 and after = 2, which leaves {4,2} and {7,2}.
            r[k] = {x.first, before};
            r.insert(r.begin() + long(k) + 1, IndexRange{i + 1, after});
        }
        return;
    }
}

uint64_t IndexSet::count() const
{
    uint64_t n = 0;
    for (const IndexRange& x : ranges()) n += x.count;
    return n;
}

int64_t IndexSet::firstIndex() const
{
    return ranges().empty() ? -1 : int64_t(ranges().front().first);
}

int64_t IndexSet::lastIndex() const
{
    if (ranges().empty()) return -1;
    const IndexRange& x = ranges().back();
    return int64_t(x.first + x.count - 1);
}

std::vector<uint64_t> IndexSet::toVector() const
{
    std::vector<uint64_t> out;
    for (const IndexRange& x : ranges())
        for (uint64_t i = 0; i < x.count; ++i) out.push_back(x.first + i);
    return out;
}

IndexSet IndexSet::deepCopy() const
{
    IndexSet out;
    out.mutableRanges() = ranges();
    return out;
}
