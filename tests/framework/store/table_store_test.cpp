#include "framework/store/TableStore.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordTableEdit.h"
#include "framework/TableFixture.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {
constexpr size_t dicIdxOffset = offsetof(TestRecord, dicIdx);
constexpr size_t linkOffset = offsetof(TestRecord, link);

class TableStoreTest : public TableFixture {
protected:
    int32_t storedLink(int i) const { return qFromLittleEndian<int32_t>(table.recordAt(i) + linkOffset); }
};
} // namespace

TEST_F(TableStoreTest, NewRecordsGetTheirLinkInTheDictionaryAndTheRecord)
{
    auto s = makeStore(3);
    ASSERT_EQ(s->count(), 3);
    EXPECT_EQ(dicts.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->linkAt(i), i + 1);
        EXPECT_EQ(storedLink(i), i + 1);
        EXPECT_EQ(s->indexOfLink(i + 1), i);
        EXPECT_TRUE(s->dict(i).sameAs(dicts.at(i).toDict()));
    }
    EXPECT_TRUE(s->hasFixedRecords());
}

TEST_F(TableStoreTest, MarksLiveInBit15OfTheFlagWord)
{
    auto s = makeStore(3);
    s->setMarked(1, true);
    EXPECT_TRUE(s->isMarked(1));
    EXPECT_EQ(recordBits(table.recordAt(1)) & recordMark, recordMark);
    EXPECT_FALSE(s->dict(1).contains(KEY("Mark")));  // not in the dictionary
    s->setMarked(2, true);
    s->clearMarks();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s->isMarked(i));
    s->setMarked(7, true);  // outside: nothing happens
    EXPECT_FALSE(s->isMarked(7));
}

TEST_F(TableStoreTest, SoftDeleteSetsTheBitAndTheKey)
{
    auto s = makeStore(2);
    s->setSetDeleteFlag(true);
    s->deleteRecord(0);
    EXPECT_EQ(s->count(), 2);
    EXPECT_TRUE(s->isDeleted(0));
    EXPECT_EQ(recordBits(table.recordAt(0)) & recordDeleted, recordDeleted);
    EXPECT_TRUE(dicBool(s->dict(0), KEY("Deleted")));
    EXPECT_TRUE(dicBool(s->dict(0), KEY("Changed")));
    EXPECT_EQ(s->liveCount(), 1);
}

TEST_F(TableStoreTest, LookupStaysRightAfterRemovalAndTheModulesOwnSort)
{
    auto s = makeStore(5);
    s->removeAt(1);  // Link 2 goes, its dictionary too
    ASSERT_EQ(s->count(), 4);
    EXPECT_EQ(dicts.size(), 4);
    EXPECT_EQ(s->indexOfLink(2), -1);
    for (Link l : {1, 3, 4, 5}) EXPECT_EQ(s->linkAt(s->indexOfLink(l)), l);
    // The module sorts its table itself (here: reversed) and tells the store.
    std::reverse(records, records + 4);
    s->tableReordered();
    for (Link l : {1, 3, 4, 5}) {
        const int i = s->indexOfLink(l);
        EXPECT_EQ(s->linkAt(i), l);
        EXPECT_EQ(storedLink(i), l);
    }
    EXPECT_EQ(s->indexOfLink(5), 0);
}

TEST_F(TableStoreTest, SearchTextsBelongToTheDictionariesNotTheTablePlaces)
{
    auto s = makeStore(3);
    for (int i = 0; i < 3; ++i) s->dict(i).set(KEY("Name"), Value(QStringLiteral("Buchung %1").arg(i + 1)));
    EXPECT_EQ(s->preparedSearchText(0), QStringLiteral("buchung 1"));
    std::reverse(records, records + 3);
    s->tableReordered();
    EXPECT_EQ(s->preparedSearchText(0), QStringLiteral("buchung 3"));
    EXPECT_EQ(s->preparedSearchText(2), QStringLiteral("buchung 1"));
}

TEST_F(TableStoreTest, RowsShowTheRecordsTheDisplayColumnNames)
{
    auto s = makeStore(4);
    s->setDisplayRows({3, 1});
    EXPECT_EQ(table.dispCount, 2);
    EXPECT_EQ(s->displayCount(), 2);
    EXPECT_EQ(s->recordOfRow(0), 3);
    EXPECT_EQ(s->recordOfRow(1), 1);
    EXPECT_EQ(s->recordOfRow(2), -1);
    EXPECT_EQ(s->recordOfRow(-1), -1);
}

TEST_F(TableStoreTest, AStoreWithoutTableIsEmptyAndSafe)
{
    RecordListHeader none;
    TableStore s(QStringLiteral("Afa"), &none, dicIdxOffset, linkOffset);
    EXPECT_EQ(s.count(), 0);
    EXPECT_TRUE(s.addListEntry(nullptr, true).isNull());
    EXPECT_EQ(s.indexOfLink(1), -1);
    EXPECT_FALSE(s.isMarked(0));
    EXPECT_TRUE(s.dict(0).isEmpty());
}
