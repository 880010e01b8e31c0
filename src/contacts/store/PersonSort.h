#pragma once
#include "core/values/Values.h"

#include <QString>
#include <vector>

class DictStore;

// The order of the person list by one of its columns: `order[i]` is the index
// of the record that goes to place i. Values are compared as the column shows
// them (texts ignoring case, numbers as numbers, dates as moments); equal
// values keep the order of "LastPos" (the position before the last sort) and
// then their present order, so the order is strict and stable.
//
// "Nr" compares numbers by value where both have one; numbers without an
// integer value sort as text, those below "1" (empty, "0", signs) before all
// numbers and the others after them, so that the order stays consistent.
// "Gruppe" is the group sort key of the persons' groups in `groups`.
// "Geburtstag" goes by the day of the year, with `fullBirthday` (the window
// passes the Option key) by the full date.
std::vector<int> personSortOrder(const DictStore& persons, const QString& key, bool ascending, const Array& groups,
                                 bool fullBirthday);
