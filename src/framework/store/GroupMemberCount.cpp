/*
 * Tallies members per group position. The constructor maps each Link to its first group, add() or
 * countInto() with addCounts() raise the tallies, and store() comes last, since "Member" is
 * removed from the groups at the start.
 */
#include "framework/store/GroupMemberCount.h"

#include "core/access/RecordAccess.h"
#include "framework/store/Link.h"

GroupMemberCount::GroupMemberCount(const Array& groups) : groups_(groups), members_(size_t(groups.size()), 0)
{
    for (int i = 0; i < groups_.size(); ++i) {
        Dict gd = groups_.at(i).toDict();
        gd.remove(KEY("Member"));
        const Link l = dicLong(gd, KEY("Link"));
        // Groups with a Link of 0 or below, or a repeated one, stay out of the map and end with 0
        // members.
        if (l > 0 && !byLink_.contains(uint64_t(l))) byLink_.insert(uint64_t(l), i);
    }
}

void GroupMemberCount::add(const IndexSet& links) { countInto(links.ranges(), members_); }

void GroupMemberCount::countInto(const std::vector<IndexRange>& ranges, std::vector<int64_t>& counts) const
{
    if (counts.empty()) counts.assign(members_.size(), 0);
    for (const IndexRange& r : ranges) {
        // Walks whichever is shorter, range or groups. Three groups with Links 1, 2 and 5 against
        // a billion Links from 2 on take three steps and count 2 and 5. Subtracting r.first avoids
        // a sum that could overflow.
        if (r.count > uint64_t(byLink_.size())) {
            for (auto it = byLink_.constBegin(); it != byLink_.constEnd(); ++it)
                if (it.key() >= r.first && it.key() - r.first < r.count) ++counts[size_t(*it)];
            continue;
        }
        for (uint64_t l = r.first; l - r.first < r.count; ++l) {
            auto it = byLink_.constFind(l);
            if (it != byLink_.constEnd()) ++counts[size_t(*it)];
        }
    }
}

void GroupMemberCount::addCounts(const std::vector<int64_t>& counts)
{
    // Counts left empty by a thread that had no records add nothing.
    for (size_t i = 0; i < counts.size() && i < members_.size(); ++i) members_[i] += counts[i];
}

void GroupMemberCount::store()
{
    for (int i = 0; i < groups_.size(); ++i) {
        Dict gd = groups_.at(i).toDict();
        dicSetLong(gd, KEY("Member"), members_[size_t(i)]);
    }
}
