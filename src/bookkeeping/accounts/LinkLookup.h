#pragma once
#include "framework/store/LinkIndex.h"

#include <cstdint>

// Link -> index of the first record that carries it, built from the records'
// own Link fields: a lookup is one hash probe and reads no dictionary, so the
// totals and sorts may ask it once per booking.
class LinkLookup {
public:
    // Rebuilt when the store's generation moved.
    bool isFor(uint64_t generation) const { return built_ && generation_ == generation; }
    void clear(uint64_t generation)
    {
        index_.clear();
        generation_ = generation;
        built_ = true;
    }
    void add(Link link, int index) { index_.insert(link, index); }  // the first record keeps a Link
    int find(Link link) const { return index_.find(link); }

private:
    LinkIndex index_;
    uint64_t generation_ = 0;
    bool built_ = false;
};
