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
// marking its ranks in a bit set rather than by comparing texts.
class KeyTextOrder {
public:
    void note(Key k) { keys_.push_back(k); }
    void rank();
    int keyCount() const { return int(keys_.size()); }

    // The entries as rank << 32 | index, in text order of their keys.
    void of(const std::vector<DictEntry>& entries, std::vector<uint64_t>& order);

private:
    std::vector<Key> keys_;
    PointerMap ranks_;             // key id -> rank
    std::vector<uint32_t> index_;  // per rank: the entry index, while one dictionary is ordered
    std::vector<uint64_t> bits_;   // ranks present, all clear between dictionaries
};
