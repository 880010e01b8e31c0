/*
 * Declares a set of indices that stores runs instead of single numbers, so its memory follows the
 * number of runs and not of indices. An IndexSet is a handle on a counted node: copies see one
 * another's changes, and deepCopy() gives an independent set.
 */
#pragma once
#include "core/values/RefNode.h"

#include <cstdint>
#include <vector>

struct IndexRange {
    uint64_t first;
    uint64_t count;
    friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

struct IndexSetNode : RefNode {
    std::vector<IndexRange> ranges;  // sorted, disjoint, not adjacent
};

// A mutable set of non-negative indices, kept as sorted ranges; shared by reference.
class IndexSet {
public:
    IndexSet() : h_(new IndexSetNode) {}
    // Takes over a reference the caller has already counted, so refs is not raised here.
    explicit IndexSet(IndexSetNode* adopt) : h_(adopt) {}
    IndexSet(std::initializer_list<uint64_t> indices);

    bool contains(uint64_t i) const;
    void add(uint64_t i) { addRange(i, 1); }
    void addRange(uint64_t first, uint64_t count);
    void remove(uint64_t i);
    void clear() { mutableRanges().clear(); }
    uint64_t count() const;
    bool isEmpty() const { return ranges().empty(); }
    int64_t firstIndex() const;  // -1 when empty
    int64_t lastIndex() const;   // -1 when empty
    std::vector<uint64_t> toVector() const;

    const std::vector<IndexRange>& ranges() const { return h_.node()->ranges; }

    IndexSet deepCopy() const;
    bool sameAs(const IndexSet& o) const { return h_.node() == o.h_.node(); }
    // Touching ranges are merged when added, so equal sets have equal range lists.
    friend bool operator==(const IndexSet& a, const IndexSet& b) { return a.ranges() == b.ranges(); }

    IndexSetNode* node() const { return h_.node(); }

private:
    std::vector<IndexRange>& mutableRanges() { return h_.node()->ranges; }
    RefHandle<IndexSetNode> h_;
};
