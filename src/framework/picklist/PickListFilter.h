#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <functional>

class RecordStore;

// The plain filters of a pick list (the group filters 100 and 101 + n are
// the group list's, see groups/GroupListFilter.h):
//   0  records whose deletion equals the ShowDeleted switch, that the list's
//      isShow accepts, that match the search, are not "Hide" and, while
//      condition groups are hidden, are no condition group;
//   1  due reminders: "RemindTime" before now, not deleted;
//   2  "Changed", not deleted;
//   3  records that still carry sync bookkeeping, deleted ones too;
//   4  marked, not deleted;
//   5  deleted;
// each of 1 to 5 also only what matches the search. Any other number shows nothing.
struct PickListFilterContext {
    bool showDeleted = false;
    bool hideConditions = false;
    Date now;
    std::function<bool(int index)> matchesSearch;       // none: everything matches
    std::function<bool(const Dict& record)> isShow;     // none: every record shows
};

bool pickListPasses(const RecordStore& store, int index, int64_t filter, const PickListFilterContext& context);
