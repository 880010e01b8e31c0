#pragma once
#include "core/tables/RecordListHeader.h"
#include "core/values/Values.h"

#include <cstddef>
#include <functional>

// Appending, deleting and marking records of a table that runs parallel to a
// module's array of record dictionaries. dicIdxOffset is where the record type
// keeps the index of its dictionary. Every index is checked: an index outside
// the table or the dictionary array is refused, never followed.

// Appends a zeroed record and a new empty dictionary; the record's index, or -1
// (nothing changed) when memory runs out or the table has no array.
int64_t appendRecord(RecordListHeader* table, Array& dicts, size_t dicIdxOffset);

// The dictionary a record names, or null when the record or its index is out of range.
Value dictOfRecord(const RecordListHeader* table, const Array& dicts, int64_t index, size_t dicIdxOffset);

// Soft delete: sets the deleted bit and "Deleted" and hands the dictionary to
// markChanged; both stay in place. False for an index out of range.
bool softDeleteRecord(RecordListHeader* table, Array& dicts, int64_t index, size_t dicIdxOffset,
                      const std::function<void(Dict&)>& markChanged);

// Hard delete: removes the record's dictionary, renumbers the later indices and
// closes the gap in the table. False when the record or its index is out of range.
bool hardDeleteRecord(RecordListHeader* table, Array& dicts, int64_t index, size_t dicIdxOffset);

// Marks follow the records: the mark bit of every record in use.
void clearRecordMarks(RecordListHeader* table);
bool isRecordMarked(const RecordListHeader* table, int64_t index);
void setRecordMarked(RecordListHeader* table, int64_t index, bool marked);
