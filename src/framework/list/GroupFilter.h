#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <functional>
#include <vector>

// The group filter of a list, read once from its filter dictionary
// ("GroupFiltMode", "GroupPosIdxSet", "GroupNegIdxSet") and its group array:
// mode 0 lets through a record in every chosen group and in none of the
// excluded ones, mode 1 a record in any chosen group; any other mode nothing.
// A condition group ("GroupCondition") holds the records its condition
// accepts; any other group those whose "GroupIdxSet" holds its Link. Index 0
// of the sets is ignored; a Link that names no group matches no record.
class GroupFilter {
public:
    using ConditionCheck = std::function<bool(const Dict& record, const Dict& group)>;

    GroupFilter(const Dict& filter, const Array& groups, ConditionCheck check);

    bool passes(const Dict& record) const;

private:
    struct Group {
        Link link;
        bool condition;
        bool missing;
        Dict dict;
    };
    bool matches(const Dict& record, const Group& group) const;

    int64_t mode_ = 0;
    std::vector<Group> chosen_;
    std::vector<Group> excluded_;
    ConditionCheck check_;
};
