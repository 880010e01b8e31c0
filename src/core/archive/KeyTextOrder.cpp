/*
 * Ranks the noted keys by text once, then orders each dictionary by these ranks. note() calls come
 * first, then rank(), then of(), which sorts only when the slot's remembered key ids differ from
 * the new ones.
 */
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

const uint64_t* KeyTextOrder::of(const std::vector<DictEntry>& entries, Slot& slot)
{
    const size_t n = entries.size();
    bool same = slot.ids.size() == n;
    // Ids are compared in entry order, so an equal list means the remembered indexes still fit.
    for (size_t i = 0; same && i < n; ++i) same = slot.ids[i] == entries[i].key.id();
    if (!same) {
        slot.ids.resize(n);
        for (size_t i = 0; i < n; ++i) slot.ids[i] = entries[i].key.id();
        sort(entries, slot.order);
    }
    return slot.order.data();
}

void KeyTextOrder::sort(const std::vector<DictEntry>& entries, std::vector<uint64_t>& order)
{
    const size_t n = entries.size();
    order.resize(n);
    // Walking the bit set costs a word per 64 keys of the archive: worth it
    // unless the archive has far more keys than this dictionary.
    if (bits_.size() <= 4 * n + 4) {
        bool allRanked = true;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t* r = ranks_.find(entries[i].key.id());
            if (!r) {
                allRanked = false;
                break;
            }
            // Rank 70 sets bit 6 of word 1 and stores the entry's index under 70.
            index_[*r] = uint32_t(i);
            bits_[*r >> 6] |= uint64_t(1) << (*r & 63);
        }
        size_t out = 0;
        for (size_t w = 0; w < bits_.size(); ++w) {
            // Clearing the lowest set bit each round yields the ranks in ascending order, with no
            // sort.
            for (uint64_t b = bits_[w]; b; b &= b - 1) {
                const uint32_t r = uint32_t(w * 64) + uint32_t(std::countr_zero(b));
                order[out++] = uint64_t(r) << 32 | index_[r];
            }
            // Cleared even after an early break, so no mark leaks into the next dictionary.
            bits_[w] = 0;
        }
        if (allRanked) return;
    }
    // Reached with a sparse dictionary or an unranked key. The rank in the high half decides the
    // sort; the low half carries the index.
    for (size_t i = 0; i < n; ++i) {
        const uint32_t* r = ranks_.find(entries[i].key.id());
        order[i] = uint64_t(r ? *r : UINT32_MAX) << 32 | i;  // a key not noted (never the case) goes last
    }
    std::sort(order.begin(), order.end());
}
