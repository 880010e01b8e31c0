#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <functional>

class ListState;

// The group filters of a pick list over records with groups, made once per
// display pass:
//   100      the chosen groups: the list's filter dictionary decides (its
//            mode, its chosen and excluded groups, condition groups by the
//            module's check), with the search;
//   101 + n  group n of the list's group array (its position): a
//            combination as 100 (its sets and mode were put into the filter
//            dictionary when it was picked), a condition group by the
//            module's check, any other group by the records' "GroupIdxSet";
//            with the search.
// Only records that are not deleted and that the list's isShow accepts pass.
class GroupListFilter {
public:
    GroupListFilter(const ListState& state, int64_t filter);

    // The number is one of these filters.
    static bool isGroupFilter(int64_t filter) { return filter >= 100; }
    bool passes(int index, const std::function<bool(const Dict&)>& isShow) const;

private:
    const ListState* state_;
    Dict filter_;        // the filter dictionary the pass uses
    bool none_ = false;  // names no group: nothing passes
};
