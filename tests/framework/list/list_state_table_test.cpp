#include "framework/list/ListState.h"
#include "framework/store/TableStore.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordTableEdit.h"
#include "framework/TableFixture.h"

#include <gtest/gtest.h>

namespace {
class ListStateTableTest : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        store = makeStore(5);
    }
    void TearDown() override
    {
        store.reset();
        TableFixture::TearDown();
    }
    std::unique_ptr<TableStore> store;
};
} // namespace

TEST_F(ListStateTableTest, RowsAreWrittenIntoTheDisplayColumn)
{
    ListState s(*store);
    s.beginDisplay();
    for (int i : {4, 2, 0}) s.appendToDisplay(i);
    s.endDisplay();
    EXPECT_EQ(table.dispCount, 3);
    EXPECT_EQ(store->recordOfRow(0), 4);
    EXPECT_EQ(store->recordOfRow(2), 0);
}

TEST_F(ListStateTableTest, MarksOfFixedSizeRecordsAreBit15)
{
    ListState s(*store);
    s.beginDisplay();
    for (int i : {4, 2, 0}) s.appendToDisplay(i);
    s.endDisplay();
    s.saveMarks({0, 2});  // records 4 and 0
    EXPECT_EQ(recordBits(table.recordAt(4)) & recordMark, recordMark);
    EXPECT_EQ(recordBits(table.recordAt(0)) & recordMark, recordMark);
    EXPECT_EQ(recordBits(table.recordAt(2)) & recordMark, 0);
    EXPECT_FALSE(store->dict(4).contains(KEY("Mark")));
    EXPECT_EQ(s.markedRows(), (std::vector<int>{0, 2}));
    EXPECT_EQ(s.markedIndices(), (std::vector<int>{4, 0}));
    s.markRow(1, true);
    s.markRow(0, false);
    EXPECT_EQ(s.markedRows(), (std::vector<int>{1, 2}));
    s.markOne(2);
    EXPECT_EQ(s.markedRows(), (std::vector<int>{1}));
    // The marks stay with the records when the module sorts its table.
    std::reverse(records, records + 5);
    store->tableReordered();
    s.beginDisplay();
    for (int i = 0; i < store->count(); ++i) s.appendToDisplay(i);
    s.endDisplay();
    EXPECT_EQ(s.markedRows(), (std::vector<int>{2}));
    EXPECT_EQ(s.infoLine(1), QStringLiteral("Markiert: 1    Angezeigt: 5    Alle: 5"));
}
