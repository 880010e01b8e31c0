#pragma once
#include "core/files/HfsCodes.h"  // fourCharCode: the tags of the tables

#include <cstdint>

// Describes one array of fixed-size records: where it lives, how much of it is
// used, how it is stored in its data file and how its list shows it.
// The array itself is a malloc'ed block owned through the holder variable, so
// that the module's own typed pointer follows when the array moves.
struct RecordListHeader {
    void** dataHolder = nullptr;  // the module variable holding the array; null: no records
    int64_t size = 0;             // records in use
    int64_t struct_size = 0;      // bytes per record (1 for the packed root dictionary)
    uint8_t encrypt = 0;          // stored encrypted instead of compressed
    uint32_t version = 0;         // data version of the table's file (main table only)
    uint32_t type = 0;            // four-character tag of the file (main table only)
    int16_t sortCode = 0;
    uint8_t sortDirection = 0;
    int64_t capacity = 0;         // records allocated
    int64_t growth = 0;           // records allocated beyond the need at each growth
    int64_t dispCount = 0;        // rows of the list window's display subset
    int16_t listKind = 0;         // own index in recordLists

    template <class T>
    void setHolder(T** holder)
    {
        dataHolder = reinterpret_cast<void**>(holder);
    }
    uint8_t* bytes() const { return dataHolder ? static_cast<uint8_t*>(*dataHolder) : nullptr; }
    // Record i, or null outside 0 .. size (the spare record at size included).
    uint8_t* recordAt(int64_t i) const;
    template <class T>
    T* record(int64_t i) const
    {
        return reinterpret_cast<T*>(recordAt(i));
    }
};

// Makes room for n more records after the last one in use and zeroes them.
// 0, or -2 when memory runs out (the table is then unchanged). A table without
// holder is left alone. One spare record always follows the last one in use.
// A reader that fills the new records at once may leave them unzeroed.
int growRecordArray(RecordListHeader* table, int64_t n, bool zeroNew = true);
// Frees the array and clears size and capacity.
void freeRecordArray(RecordListHeader* table);
