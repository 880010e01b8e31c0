#pragma once
#include "core/values/Values.h"

#include <QString>
#include <vector>

class DictStore;

// The order of the article list by one of its columns: `order[i]` is the
// index of the record that goes to place i. Texts compare ignoring case,
// numbers as numbers, dates as moments; "Preis", "Umsatz" and "Gewinn"
// compare amounts of both currencies at the company's factor; "Pos" is always
// ascending. Equal values keep their present order, so the order is strict
// and the sort stable. "Gruppe" is the group sort key of the article's groups
// in `groups`, stored in the record ("GroupSortWords") where it was missing.
std::vector<int> articleSortOrder(const DictStore& articles, const QString& key, bool ascending, const Array& groups);
