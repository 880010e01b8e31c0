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
    std::stable_sort(e.begin(), e.end(), [](const DictEntry& a, const DictEntry& b) { return a.key < b.key; });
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
