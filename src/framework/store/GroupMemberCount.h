#pragma once
#include "core/values/Values.h"

#include <QHash>
#include <cstdint>
#include <vector>

// Counts the members of each group, one record's group set at a time: each
// group once per Link a set holds, the first group of a Link. A set's ranges
// are matched against the groups, never expanded, so a damaged or hostile
// range of billions of Links costs no more than the groups.
class GroupMemberCount {
public:
    explicit GroupMemberCount(const Array& groups);
    void add(const IndexSet& links);
    // The same into counts (one per group, made here when empty), leaving this
    // count as it is: for threads that count records side by side, each into
    // counts of its own, which addCounts then sums.
    void countInto(const std::vector<IndexRange>& ranges, std::vector<int64_t>& counts) const;
    void addCounts(const std::vector<int64_t>& counts);
    // Writes the counts as "Member" of the groups.
    void store();

private:
    Array groups_;
    QHash<uint64_t, int> byLink_;
    std::vector<int64_t> members_;
};
