/*
 * Decides whether a record passes a list's group filter. The constructor looks up the filter's
 * Links in the group array once, so that passes() need not search the array for each record.
 * passes() then combines the answers of matches() by mode and stops as soon as the result is
 * settled.
 */
#include "framework/list/GroupFilter.h"

#include "core/access/RecordAccess.h"
#include "framework/store/Groups.h"

namespace {
std::vector<uint64_t> linksOf(const Dict& filter, Key key)
{
    const Value* v = filter.find(key);
    return v && v->isIndexSet() ? v->toIndexSet().toVector() : std::vector<uint64_t>();
}
} // namespace

GroupFilter::GroupFilter(const Dict& filter, const Array& groups, ConditionCheck check)
    : mode_(dicLong(filter, KEY("GroupFiltMode"))), check_(std::move(check))
{
    auto resolve = [&](Key key, std::vector<Group>& out) {
        for (uint64_t l : linksOf(filter, key)) {
            if (l == 0) continue;
            int at = -1;
            for (int i = 0; i < groups.size(); ++i)
                if (dicLong(groups.at(i).toDict(), KEY("Link")) == int64_t(l)) {
                    at = i;
                    break;
                }
            if (at < 0) {
                // A Link without a group is kept as missing rather than dropped: chosen in mode 0
                // it blocks every record, while excluded it blocks none.
                out.push_back(Group{Link(l), false, true, Dict()});
                continue;
            }
            const Dict g = groups.at(at).toDict();
            out.push_back(Group{Link(l), g.contains(KEY("GroupCondition")), false, g});
        }
    };
    resolve(KEY("GroupPosIdxSet"), chosen_);
    resolve(KEY("GroupNegIdxSet"), excluded_);
}

bool GroupFilter::matches(const Dict& record, const Group& group) const
{
    if (group.missing) return false;
    if (group.condition) return check_ && check_(record, group.dict);
    return dicInGroup(record, group.link);
}

bool GroupFilter::passes(const Dict& record) const
{
    switch (mode_) {
    case 0:
        // With both sets empty mode 0 passes every record, whereas mode 1 with nothing chosen
        // passes none.
        for (const Group& g : chosen_)
            if (!matches(record, g)) return false;
        for (const Group& g : excluded_)
            if (matches(record, g)) return false;
        return true;
    case 1:
        for (const Group& g : chosen_)
            if (matches(record, g)) return true;
        return false;
    default: return false;
    }
}
