#pragma once
#include "framework/store/Link.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Link -> position of a record in its store: an open-addressing hash table of
// Links (never 0) and 32-bit positions. A lookup costs one or two probes.
class LinkIndex {
public:
    LinkIndex() = default;
    LinkIndex(const LinkIndex& o);
    LinkIndex& operator=(const LinkIndex& o);
    LinkIndex(LinkIndex&&) noexcept = default;
    LinkIndex& operator=(LinkIndex&&) noexcept = default;

    // Position of the Link, or -1.
    int find(Link link) const
    {
        if (link == 0 || capacity_ == 0) return -1;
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

    // The index of links[p] at each position p < n (0 has none), with room for
    // `room` Links, made anew: as inserting them in order would, on up to
    // sideBySideThreads(maxThreads) threads where there are many. Answers the
    // positions, in order, whose Link an earlier position already has.
    std::vector<int> build(const Link* links, int n, int room, int maxThreads = 0);

private:
    // Empty where link is 0, whatever pos holds; so a table of zeros is empty.
    struct Slot {
        Link link;
        int pos;
    };
    static size_t hash(Link link)
    {
        uint64_t x = uint64_t(link) * 0x9E3779B97F4A7C15ull;
        return size_t(x ^ (x >> 29));
    }
    static size_t capacityFor(int n);
    // A table of `capacity` slots, not yet emptied.
    void allocate(size_t capacity);
    void grow(size_t capacity);
    // Inserts into slots [from, to) only; false where the probe would leave them.
    bool insertWithin(Link link, int pos, size_t from, size_t to, bool& twice);

    std::unique_ptr<Slot[]> slots_;
    size_t capacity_ = 0;
    size_t mask_ = 0;
    int count_ = 0;
};
