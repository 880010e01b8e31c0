#pragma once
#include "framework/store/Link.h"

#include <cstdint>
#include <vector>

// Link -> position of a record in its store: an open-addressing hash table of
// Links (never 0) and 32-bit positions. A lookup costs one or two probes.
class LinkIndex {
public:
    // Position of the Link, or -1.
    int find(Link link) const
    {
        if (link == 0 || slots_.empty()) return -1;
        for (size_t i = hash(link) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.link == link) return s.pos;
            if (s.link == 0) return -1;
        }
    }
    // Adds the Link at a position; false (and nothing changed) when the Link is
    // there already or is 0.
    bool insert(Link link, int pos);
    // Gives a Link that is there a new position.
    void setPosition(Link link, int pos);
    void remove(Link link);
    // Every position at or above `from` moves by `delta`.
    void shiftPositions(int from, int delta);
    // Every position p becomes newPosition[p] (positions outside it stay).
    void renumber(const std::vector<int>& newPosition);
    void clear();
    // Room for n Links without growing.
    void reserve(int n);
    int size() const { return count_; }

private:
    struct Slot {
        Link link = 0;
        int pos = -1;
    };
    static size_t hash(Link link)
    {
        uint64_t x = uint64_t(link) * 0x9E3779B97F4A7C15ull;
        return size_t(x ^ (x >> 29));
    }
    void grow(size_t capacity);

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    int count_ = 0;
};
