#include "framework/list/ListSort.h"

#include "core/access/RecordAccess.h"
#include "framework/store/DictStore.h"

#include <optional>

SortSetting sortSetting(const Dict& baseDic)
{
    return SortSetting{dicString(baseDic, KEY("SortKey")), dicBool(baseDic, KEY("SortReverse"))};
}

void storeSortSetting(Dict& baseDic, const SortSetting& sort)
{
    dicSetString(baseDic, KEY("SortKey"), sort.key);
    dicSetBool(baseDic, KEY("SortReverse"), sort.ascending);
}

bool sortByColumn(RecordStore& store, const SortSetting& sort)
{
    auto* dicts = dynamic_cast<DictStore*>(&store);
    if (!dicts || sort.key.isEmpty()) return false;
    // The sort key is read from the settings file, so it is interned within the outside budget.
    const std::optional<Key> key = Key::fromOutside(sort.key);
    if (!key) return false;
    dicts->sortByKey(*key, sort.ascending);
    return true;
}
