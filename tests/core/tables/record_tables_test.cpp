/*
 * Runs the record table functions on a small record type and checks that the record array, its
 * header and the Array of dictionaries stay in step. An append adds a record and a dictionary
 * linked by dicIdx, a hard delete takes both out and renumbers the rest, and a soft delete only
 * marks them. The header reaches the array through a holder pointer, so the array can move when it
 * grows. The last test covers the global recordLists, their defaults by kind and their counts.
 */
#include "core/tables/RecordHead.h"
#include "core/tables/RecordLists.h"
#include "core/tables/RecordTableEdit.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A small record type laid out like the program's records: head first, dicIdx further on.
struct TestRecord {
    int32_t disp;
    uint16_t bit;
    uint16_t pad;
    int32_t value;
    int32_t dicIdx;
};
// 4 + 2 + 2 + 4 + 4 bytes, without padding. The table functions get only this size and the byte
// offset of dicIdx, not the type.
static_assert(sizeof(TestRecord) == 16);
constexpr size_t dicIdxAt = offsetof(TestRecord, dicIdx);

class TableFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The holder is the address of the records member, so the fixture sees the new array after
        // each growth.
        t.setHolder(&records);
        t.struct_size = sizeof(TestRecord);
        // Kept small so that a few appends already make the array grow.
        t.growth = 3;
    }
    void TearDown() override { freeRecordArray(&t); }
    void append(int n, int32_t firstValue = 0)
    {
        for (int i = 0; i < n; ++i) {
            int64_t idx = appendRecord(&t, dicts, dicIdxAt);
            // A failed ASSERT leaves only append(); the calling test goes on.
            ASSERT_GE(idx, 0);
            // Indexed through the member after the append, because the append may have moved the
            // array.
            records[idx].value = firstValue + i;
            // Record and dictionary get the same value, so later checks can tell whether a pair
            // still belongs together.
            dicts.at(int(idx)).toDict().set(KEY("V"), Value(firstValue + i));
        }
    }
    TestRecord* records = nullptr;
    RecordListHeader t;
    Array dicts;
};

TEST_F(TableFixture, GrowthKeepsOneSpareRecordAndZeroesTheNewOnes)
{
    ASSERT_EQ(growRecordArray(&t, 0), 0);
    EXPECT_EQ(t.capacity, 3) << "even a request for none allocates size + n + growth";
    ASSERT_NE(records, nullptr);

    append(2);
    // The second append starts at size 1 and asks for one more: 1 + 1 + 3 = 5.
    EXPECT_EQ(t.capacity, 1 + 1 + 3) << "the second append reached the capacity";
    records[t.size].value = 77;  // a stale spare: the new records are zeroed all the same
    TestRecord* before = records;
    ASSERT_EQ(growRecordArray(&t, 5), 0);
    // The array has moved, so a pointer or reference to a record taken before a growth must not be
    // used after it.
    EXPECT_NE(records, before);
    EXPECT_EQ(t.capacity, 2 + 5 + 3);
    EXPECT_EQ(records[0].value, 0);
    EXPECT_EQ(records[1].value, 1);
    // Size is 2 and 5 were asked for, so records 2 to 6 are the new ones; record 2 held the stale
    // 77.
    for (int i = 2; i < 7; ++i) EXPECT_EQ(records[i].value, 0) << "record " << i << " zeroed";
    EXPECT_GE(t.capacity, t.size + 1);
}

TEST(RecordTables, TableWithoutHolderIsLeftAlone)
{
    RecordListHeader t;
    t.struct_size = 96;
    t.growth = 1000;
    // Without a holder growing counts as done and allocates nothing, whereas the append below
    // reports -1 and adds no dictionary either.
    EXPECT_EQ(growRecordArray(&t, 10), 0);
    EXPECT_EQ(t.capacity, 0);
    Array dicts;
    EXPECT_EQ(appendRecord(&t, dicts, 8), -1);
    EXPECT_EQ(dicts.size(), 0);
}

TEST(RecordTables, ImpossibleGrowthFailsAndLeavesTheTable)
{
    void* holder = nullptr;
    RecordListHeader t;
    t.setHolder(&holder);
    t.struct_size = 1 << 20;
    t.growth = 1;
    // 2^50 records of 2^20 bytes make 2^70 bytes, more than a 64-bit size can hold.
    EXPECT_EQ(growRecordArray(&t, int64_t(1) << 50), -2);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(t.capacity, 0);
}

TEST_F(TableFixture, AppendLinksRecordAndDictionary)
{
    append(4, 10);
    ASSERT_EQ(t.size, 4);
    ASSERT_EQ(dicts.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i].dicIdx, i);
        EXPECT_EQ(dictOfRecord(&t, dicts, i, dicIdxAt).toDict().value(KEY("V")).toInt64(), 10 + i);
    }
    EXPECT_TRUE(dictOfRecord(&t, dicts, 4, dicIdxAt).isNull()) << "the spare is not in use";
    EXPECT_TRUE(dictOfRecord(&t, dicts, -1, dicIdxAt).isNull());
    records[2].dicIdx = 99;
    EXPECT_TRUE(dictOfRecord(&t, dicts, 2, dicIdxAt).isNull()) << "a dicIdx out of range is refused";
}

TEST_F(TableFixture, HardDeleteRenumbersAndClosesTheGap)
{
    append(4, 10);
    // Records in another order than their dictionaries, as after a sort.
    std::swap(records[0], records[3]);
    // The swap leaves the values 13, 11, 12, 10 with dicIdx 3, 1, 2, 0. Once dictionary 1 is gone,
    // the indexes above it drop by one, so the remaining records point to 2, 1, 0 and still find
    // their own values.
    ASSERT_TRUE(hardDeleteRecord(&t, dicts, 1, dicIdxAt));  // value 11, dictionary 1
    ASSERT_EQ(t.size, 3);
    ASSERT_EQ(dicts.size(), 3);
    int32_t expectValues[] = {13, 12, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].value, expectValues[i]);
        EXPECT_EQ(dictOfRecord(&t, dicts, i, dicIdxAt).toDict().value(KEY("V")).toInt64(), expectValues[i]);
    }
    EXPECT_EQ(records[3].value, 0) << "the place behind the last record is a clean spare";
    EXPECT_FALSE(hardDeleteRecord(&t, dicts, 3, dicIdxAt));
}

TEST_F(TableFixture, SoftDeleteKeepsRecordAndMarksItChanged)
{
    append(2);
    int changed = 0;
    // The callback gets the dictionary with "Deleted" already set, and is called once.
    ASSERT_TRUE(softDeleteRecord(&t, dicts, 1, dicIdxAt, [&](Dict& d) {
        ++changed;
        EXPECT_TRUE(d.value(KEY("Deleted")).toBool());
    }));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(t.size, 2);
    EXPECT_EQ(records[1].bit & recordDeleted, recordDeleted);
    EXPECT_EQ(records[0].bit & recordDeleted, 0);
    EXPECT_FALSE(softDeleteRecord(&t, dicts, 2, dicIdxAt, nullptr));
}

TEST_F(TableFixture, MarksLiveInTheRecordBits)
{
    append(3);
    records[1].bit = 0x0001;
    setRecordMarked(&t, 1, true);
    setRecordMarked(&t, 2, true);
    setRecordMarked(&t, 3, true);  // the spare: ignored
    EXPECT_TRUE(isRecordMarked(&t, 1));
    // The mark is bit 0x8000, added to the 0x0001 already there.
    EXPECT_EQ(records[1].bit, 0x8001);
    EXPECT_FALSE(isRecordMarked(&t, 0));
    EXPECT_EQ(records[3].bit, 0);
    clearRecordMarks(&t);
    EXPECT_EQ(records[1].bit, 0x0001) << "only the mark bit is cleared";
    EXPECT_FALSE(isRecordMarked(&t, 2));
}

TEST(RecordTables, ListsAreNumberedAndFilledFromTheirKind)
{
    // The lists are global, so the test clears them before and after its own changes.
    clearRecordLists();
    for (int k = 0; k < ListKindCount; ++k) EXPECT_EQ(recordLists[k].listKind, k);
    applyListKindDefaults(ListArtikel);
    EXPECT_EQ(recordList(ListArtikel).struct_size, 320);
    EXPECT_EQ(recordList(ListArtikel).growth, 10000);
    EXPECT_EQ(recordList(ListArtikel).type, fourCharCode("QovA"));
    EXPECT_EQ(recordList(ListArtikel).version, 0x1A000000u);
    applyListKindDefaults(ListAfa);
    EXPECT_EQ(recordList(ListAfa).struct_size, 512);
    EXPECT_EQ(recordList(ListAfa).type, 0u);
    // The first character lands in the highest byte: Q is 51, o is 6F, v is 76 and B is 42.
    EXPECT_EQ(fourCharCode("QovB"), 0x516F7642u);

    recordList(ListKonto).size = 5;
    recordList(ListKonto).dispCount = 4;
    recordList(ListFakturSecondary).size = 2;
    resetRecordListCounts();
    EXPECT_EQ(recordList(ListKonto).size, 0);
    EXPECT_EQ(recordList(ListKonto).dispCount, 0);
    EXPECT_EQ(recordList(ListFakturSecondary).size, 2) << "kinds 9 to 11 are not counted back";
    clearRecordLists();
}

} // namespace
