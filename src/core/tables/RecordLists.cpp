/*
 * Holds the record tables in one static array, together with the fixed defaults of each kind.
 * Clearing resets a header completely, its holder and record size included. Both must be set again
 * before the table can grow, and applyListKindDefaults supplies only the record size, not the
 * holder.
 */
#include "core/tables/RecordLists.h"

RecordListHeader recordLists[ListKindCount];

namespace {
constexpr uint32_t tagB = fourCharCode("QovB");
constexpr uint32_t tagK = fourCharCode("QovK");
constexpr uint32_t tagA = fourCharCode("QovA");
constexpr uint32_t tagF = fourCharCode("QovF");

// The kind is the index, so the rows must keep the order of ListKind.
const ListKindDefaults kindDefaults[ListKindCount] = {
    {96, 100, tableDataVersion, tagB},    // bookings
    {1024, 100, tableDataVersion, tagK},  // legacy persons
    {320, 10000, tableDataVersion, tagA}, // articles
    {96, 100, 0, 0},                      // recurring bookings
    {256, 100, tableDataVersion, tagF},   // documents
    {96, 10, 0, 0},                       // accounts
    {256, 10, 0, 0},                      // account groups
    {512, 20, 0, 0},                      // depreciation
    {0, 0, 0, 0},                         // unused
    {96, 1000, 0, 0},                     // secondary tables
    {96, 1000, 0, 0},
    {96, 1000, 0, 0},
};
} // namespace

const ListKindDefaults& listKindDefaults(ListKind kind)
{
    // A kind out of range gets the all-zero row.
    int k = kind < 0 || kind >= ListKindCount ? ListUnused : kind;
    return kindDefaults[k];
}

void clearRecordLists()
{
    for (int16_t k = 0; k < ListKindCount; ++k) {
        // Free first: the reset drops the holder, the header's only way to the array.
        freeRecordArray(&recordLists[k]);
        recordLists[k] = RecordListHeader();
        recordLists[k].listKind = k;
    }
}

void resetRecordListCounts()
{
    // Arrays and capacity stay, so later growth can reuse the room.
    for (int k = 0; k <= ListUnused; ++k) {
        recordLists[k].size = 0;
        recordLists[k].dispCount = 0;
    }
}

void applyListKindDefaults(ListKind kind)
{
    if (kind < 0 || kind >= ListKindCount) return;
    const ListKindDefaults& d = kindDefaults[kind];
    RecordListHeader& t = recordLists[kind];
    t.struct_size = d.structSize;
    t.growth = d.growth;
    t.version = d.version;
    t.type = d.type;
}
