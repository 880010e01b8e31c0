#pragma once
#include "core/archive/PointerMap.h"
#include "core/values/Dict.h"

#include <cstdint>
#include <vector>

// The entries of an archive's dictionaries in the text order of their keys. A
// dictionary keeps its entries in key identity order, which differs from run
// to run; the archive lists them by text, so the same data always give the
// same bytes. The writer's measuring walk notes every key once; after rank()
// each key has a whole-number rank, and a dictionary is put in order by
// marking its ranks in a bit set rather than by comparing texts. Records in a
// list mostly have the keys of the record before, whose order is taken again.
class KeyTextOrder {
public:
    void note(Key k) { keys_.push_back(k); }
    void rank();
    int keyCount() const { return int(keys_.size()); }

    // The last dictionary ordered in a slot; one slot per nesting depth.
    struct Slot {
        std::vector<uintptr_t> ids;
        std::vector<uint64_t> order;
    };
    // The entries as rank << 32 | index, in text order of their keys; valid
    // until the slot is used again.
    const uint64_t* of(const std::vector<DictEntry>& entries, Slot& slot);

private:
    void sort(const std::vector<DictEntry>& entries, std::vector<uint64_t>& order);

    std::vector<Key> keys_;
    PointerMap ranks_;             // key id -> rank
    std::vector<uint32_t> index_;  // per rank: the entry index, while one dictionary is ordered
    std::vector<uint64_t> bits_;   // ranks present, all clear between dictionaries
};
