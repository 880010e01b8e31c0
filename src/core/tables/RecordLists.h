#pragma once
#include "core/tables/ListKind.h"
#include "core/tables/RecordListHeader.h"

// Every record table of the program, indexed by ListKind.
extern RecordListHeader recordLists[ListKindCount];

inline RecordListHeader& recordList(ListKind kind) { return recordLists[kind]; }

// How each kind's module fills its entry: record size, growth step, version word and tag.
struct ListKindDefaults {
    int64_t structSize;
    int64_t growth;
    uint32_t version;
    uint32_t type;
};
const ListKindDefaults& listKindDefaults(ListKind kind);

constexpr uint32_t tableDataVersion = 0x1A000000;

// Whether a kind has records of its own: kinds 8 to 11 have none, so they get
// no holder and no array, and records a file holds for them are skipped.
constexpr bool listKindHasRecords(ListKind kind) { return kind >= 0 && kind < ListUnused; }

// Program start: clears all headers (the arrays are freed) and numbers them.
void clearRecordLists();
// Company start: size and display count of kinds 0 to 8 go back to 0.
void resetRecordListCounts();
// Fills an entry's record size, growth, version and tag from its kind's defaults.
void applyListKindDefaults(ListKind kind);
