#pragma once
#include "core/values/Values.h"

#include <QString>
#include <vector>

class DictStore;

// The folded texts of the text column sorted last, kept by index, so that the
// next sort by it (the other way, or after a few changes) reads only the
// records that changed. The store tells it of every change of its records.
struct KeptSortTexts {
    Key key;
    std::vector<QString> texts;
    std::vector<uint8_t> known;
    void clear();
    void changed(int index);
    void appended(int index);
    void removed(int index);
    void reordered(const std::vector<int>& order);  // empty: unknown, all forgotten
};

// The order of the article list by one of its columns: `order[i]` is the
// index of the record that goes to place i. Texts compare ignoring case,
// numbers as numbers, dates as moments; "Preis", "Umsatz" and "Gewinn"
// compare amounts of both currencies at the company's factor; "Pos" is always
// ascending. Equal values keep their present order, so the order is strict
// and the sort stable. "Gruppe" is the group sort key of the article's groups
// in `groups`, stored in the record ("GroupSortWords") where it was missing.
std::vector<int> articleSortOrder(const DictStore& articles, const QString& key, bool ascending, const Array& groups,
                                  KeptSortTexts* kept = nullptr);
