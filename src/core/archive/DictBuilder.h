#pragma once
#include "core/values/Dict.h"

#include <algorithm>
#include <vector>

// Builds a dictionary from entries read in file order in one sort, so that a
// large hostile dictionary cannot cost quadratic time; a key given twice keeps
// its last value, as setting it twice would.
inline Dict dictFromEntries(std::vector<DictEntry>&& entries)
{
    auto* node = new DictNode;
    Dict out(node);
    auto& e = node->entries;
    e = std::move(entries);
    auto less = [](const DictEntry& a, const DictEntry& b) { return a.key < b.key; };
    if (e.size() <= 64) {
        // Records are small: an insertion sort is stable and allocates nothing.
        for (size_t i = 1; i < e.size(); ++i)
            for (size_t j = i; j > 0 && less(e[j], e[j - 1]); --j) std::swap(e[j], e[j - 1]);
    } else {
        std::stable_sort(e.begin(), e.end(), less);
    }
    size_t w = 0;
    for (size_t r = 0; r < e.size(); ++r) {
        if (w > 0 && e[w - 1].key == e[r].key)
            e[w - 1].value = std::move(e[r].value);
        else
            e[w++] = std::move(e[r]);
    }
    e.resize(w);
    return out;
}
