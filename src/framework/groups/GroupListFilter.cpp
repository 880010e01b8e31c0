/*
 * Turns a filter number into a filter dictionary once, in the constructor, so that passes only has
 * to test each record against it. A number that leads to no usable group sets none_, and then
 * every record is refused.
 */
#include "framework/groups/GroupListFilter.h"

#include "core/access/RecordAccess.h"
#include "framework/list/ListState.h"
#include "framework/store/RecordStore.h"

GroupListFilter::GroupListFilter(const ListState& state, int64_t filter) : state_(&state)
{
    if (filter == 100) {
        filter_ = state.baseDic();
        return;
    }
    // Filter 101 is entry 0 and 103 is entry 2; with two groups, 103 is already out of range.
    const int64_t n = filter - 101;
    const Array groups = state.groupArray();
    if (filter < 101 || n >= groups.size()) {
        none_ = true;
        return;
    }
    const Dict group = groups.at(int(n)).toDict();
    if (dicBool(group, KEY("Combination"))) {
        filter_ = state.baseDic();
        return;
    }
    const Link link = dicLong(group, KEY("Link"));
    if (link <= 0) {
        none_ = true;
        return;
    }
    // One group as the only chosen one in mode 0: its members, or for a
    // condition group what its condition accepts.
    dicSetLong(filter_, KEY("GroupFiltMode"), 0);
    filter_.set(KEY("GroupPosIdxSet"), Value(IndexSet{uint64_t(link)}));
}

bool GroupListFilter::passes(int index, const std::function<bool(const Dict&)>& isShow) const
{
    if (none_) return false;
    const RecordStore& store = state_->store();
    // The index is checked before the record is fetched, and an empty isShow accepts every record.
    if (!store.contains(index) || store.isDeleted(index)) return false;
    if (isShow && !isShow(store.dict(index))) return false;
    return state_->calcCondition(index, filter_);
}
