#pragma once
#include "core/values/Dict.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// Builds a dictionary from entries read in file order. Archives list keys in
// text order, not in the identity order a dictionary keeps, so the positions
// are sorted (small pairs, never the values) and each entry is moved once; a
// large hostile dictionary costs n log n, and a key given twice keeps its last
// value, as setting it twice would. Records in a list mostly have the keys of
// a record before, whose order is taken again: one order is kept per shape
// (count, first and last key), as records nest dictionaries of other shapes.
inline Dict dictFromEntries(std::vector<DictEntry>&& entries)
{
    struct LastOrder {
        std::vector<uintptr_t> ids;                       // the key ids in file order
        std::vector<std::pair<uintptr_t, uint32_t>> order;  // key id and file position, in identity order
    };
    constexpr size_t shapes = 16;
    thread_local LastOrder remembered[shapes];
    const size_t n = entries.size();
    LastOrder large;  // a large one is not kept for the next
    const size_t shape = n == 0 ? 0
        : size_t((uint64_t(n) ^ entries.front().key.id() ^ entries.back().key.id() << 7) * 0x9E3779B97F4A7C15ull >> 60);
    LastOrder& last = n <= 1024 ? remembered[shape] : large;
    auto* node = new DictNode;
    Dict out(node);
    bool same = last.ids.size() == n;
    for (size_t i = 0; same && i < n; ++i) same = last.ids[i] == entries[i].key.id();
    if (!same) {
        last.ids.resize(n);
        last.order.resize(n);
        for (size_t i = 0; i < n; ++i) {
            last.ids[i] = entries[i].key.id();
            last.order[i] = {last.ids[i], uint32_t(i)};
        }
        std::sort(last.order.begin(), last.order.end());
    }
    auto& e = node->entries;
    e.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        DictEntry& from = entries[last.order[i].second];
        if (!e.empty() && e.back().key == from.key) e.back().value = std::move(from.value);
        else e.push_back(std::move(from));
    }
    return out;
}
