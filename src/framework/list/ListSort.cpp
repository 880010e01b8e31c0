#include "framework/list/ListSort.h"

#include "core/access/RecordAccess.h"
#include "framework/store/DictStore.h"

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
    dicts->sortByKey(Key(sort.key), sort.ascending);
    return true;
}
