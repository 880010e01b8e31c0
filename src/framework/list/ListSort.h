#pragma once
#include "core/values/Values.h"

#include <QString>

class RecordStore;

// The sort column of a list as its filter dictionary keeps it: "SortKey" and
// "SortReverse", which holds the ascending flag (YES sorts ascending, so a
// missing flag sorts descending).
struct SortSetting {
    QString key;  // empty: no sort column
    bool ascending = false;
};
SortSetting sortSetting(const Dict& baseDic);
void storeSortSetting(Dict& baseDic, const SortSetting& sort);

// Sorts a list by a column header. Lists of fixed-size records have their own
// sort and are left alone (false).
bool sortByColumn(RecordStore& store, const SortSetting& sort);
