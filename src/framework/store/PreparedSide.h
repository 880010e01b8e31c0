#pragma once
#include "framework/store/LinkIndex.h"
#include "framework/store/StoreSideData.h"
#include "core/values/Values.h"

#include <cstdint>

// What a store knows of its records (their side data, the Link index and the
// highest Link counter), made before the store takes the records: on the
// thread that reads a file, while its digest is still being made, so that the
// main thread does not read every record again. The store takes it only for
// the very records it then holds (RecordStore::reset).
struct PreparedSide {
    StoreSideData side;
    LinkIndex index;
    int64_t high = 0;
    bool made = false;
};

// Made for an array of record dictionaries that no other thread touches
// meanwhile; the records are only read, by several threads. Nothing is made
// (false) where the store would report something: a Link that is not a
// number, or one that two records carry.
bool prepareDictSide(const Array& records, PreparedSide& out, int maxThreads = 0);
