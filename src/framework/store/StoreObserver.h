#pragma once

class RecordStore;

// Told of every change of a store, so that what shows its records (a list
// window's display list and model) can follow.
class StoreObserver {
public:
    enum class Change {
        Record,     // one record changed in place (index)
        Appended,   // a record was appended (index)
        Removed,    // a record was removed (its former index); later indices moved down
        Reordered,  // the order of the records changed (sort, drag, a module's own sort)
        Reset,      // the records were replaced or changed outside the store
    };
    virtual ~StoreObserver() = default;
    virtual void storeChanged(RecordStore& store, Change change, int index) = 0;
};
