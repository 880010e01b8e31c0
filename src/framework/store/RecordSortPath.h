#pragma once
#include "core/values/Values.h"

#include <vector>

// Where a header sort finds the value it orders by inside a record: the
// record's value under a key, or one nested deeper, as the first address's
// "Name1" is RecordSortPath(KEY("PersAdrArray")).then(0).then(KEY("Name1")).
// An empty path says the value is computed (RecordStore::sortValue).
class RecordSortPath {
public:
    RecordSortPath() = default;
    explicit RecordSortPath(Key key) { then(key); }
    // One step further: the value under `key` of a dictionary, the value at `place` of an array.
    RecordSortPath& then(Key key);
    RecordSortPath& then(int place);
    bool isEmpty() const { return steps_.empty(); }

    // The value along the path in one record, or nullptr where the path ends early.
    const Value* find(const Dict& record) const;
    // The same for every record at once (an element that is no dictionary
    // finds nothing). The pointers point into the records and hold while
    // they are not changed. One step is taken for all records before the
    // next, a few records ahead fetched from memory, so that the reads of
    // many records overlap instead of waiting one after another.
    std::vector<const Value*> findAll(const std::vector<Value>& records) const;

private:
    struct Step {
        bool byPlace;
        Key key;
        int place;  // outside the array (below 0 too): nothing
    };
    std::vector<Step> steps_;
};

// A number found along a path as dicLong reads it: 0 where nothing was found,
// and 0 with dicLong's error for a value that is no number.
int64_t sortLongOf(const Value* v);
