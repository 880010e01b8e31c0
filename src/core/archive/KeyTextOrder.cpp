#include "core/archive/KeyTextOrder.h"

#include <algorithm>
#include <bit>

void KeyTextOrder::rank()
{
    std::sort(keys_.begin(), keys_.end(), [](Key a, Key b) { return a.text() < b.text(); });
    for (size_t i = 0; i < keys_.size(); ++i) ranks_.insert(keys_[i].id(), uint32_t(i));
    index_.assign(keys_.size(), 0);
    bits_.assign((keys_.size() + 63) / 64, 0);
}

void KeyTextOrder::of(const std::vector<DictEntry>& entries, std::vector<uint64_t>& order)
{
    const size_t n = entries.size();
    order.resize(n);
    bool allRanked = true;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t* r = ranks_.find(entries[i].key.id());
        allRanked = allRanked && r;
        order[i] = uint64_t(r ? *r : UINT32_MAX) << 32 | i;
    }
    // Walking the bit set costs a word per 64 keys of the archive: worth it
    // unless the archive has far more keys than this dictionary.
    if (!allRanked || bits_.size() > 4 * n + 4) {
        std::sort(order.begin(), order.end());  // a key not noted (never the case) goes last
        return;
    }
    uint32_t lo = UINT32_MAX, hi = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t r = uint32_t(order[i] >> 32);
        index_[r] = uint32_t(i);
        bits_[r >> 6] |= uint64_t(1) << (r & 63);
        lo = std::min(lo, r >> 6);
        hi = std::max(hi, r >> 6);
    }
    size_t out = 0;
    for (uint32_t w = lo; n && w <= hi; ++w) {
        for (uint64_t b = bits_[w]; b; b &= b - 1) {
            const uint32_t r = w * 64 + uint32_t(std::countr_zero(b));
            order[out++] = uint64_t(r) << 32 | index_[r];
        }
        bits_[w] = 0;
    }
}
