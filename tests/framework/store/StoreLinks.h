#pragma once
#include "framework/store/DictStore.h"

#include <vector>

// The Links of a store's records in their order.
inline std::vector<int64_t> linksOf(const DictStore& s)
{
    std::vector<int64_t> out;
    for (int i = 0; i < s.count(); ++i) out.push_back(s.linkAt(i));
    return out;
}
