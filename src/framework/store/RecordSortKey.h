#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

// One record's value as a header sort compares it, taken out once before the
// sort so that comparing allocates nothing. Missing values come first, then
// numbers (by value), dates (by time), texts (character by character) and
// last everything else (equal among themselves).
struct RecordSortKey {
    enum Rank : uint8_t { Missing, Integer, Real, Moment, Text, Other };
    Rank rank = Missing;
    int64_t integer = 0;
    double real = 0;
    QString text;  // shares the record's text
    int index = 0;  // the record's index before the sort

    static RecordSortKey of(const Value& v, int index);
    // -1, 0 or 1.
    static int compare(const RecordSortKey& a, const RecordSortKey& b);
};
