#include "framework/store/TableStore.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordTableEdit.h"
#include "framework/TableFixture.h"

#include <QtEndian>
#include <functional>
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

namespace {
// A table of n records as a loaded file holds them, each with a dictionary of its own.
void fillTable(RecordListHeader& table, Array& dicts, int n, const std::function<Link(int)>& linkOf)
{
    ASSERT_EQ(growRecordArray(&table, n), 0);
    table.size = n;
    for (int i = 0; i < n; ++i) {
        uint8_t* rec = table.recordAt(i);
        const Link l = linkOf(i);
        qToLittleEndian<int32_t>(int32_t(l), rec + linkOffset);
        setRecordDicIdx(rec, dicIdxOffset, n - 1 - i);  // the dictionaries in the other order
        if (i % 7 == 0) setRecordBits(rec, recordDeleted);
    }
    for (int i = 0; i < n; ++i) dicts.append(Value(linkedRecord(linkOf(n - 1 - i))));
}
} // namespace

// A large table is read side by side. What the store then knows of each
// record is what the record says, also where the table is damaged: a Link
// twice or 0, a record naming no dictionary, two records naming one, or a
// dictionary held elsewhere as well. The dictionaries' counts come out right.
TEST_F(TableStoreTest, ALargeTableReadSideBySideIsKnownAsEachRecordSays)
{
    enum Damage { None, TwoRecordsOneDictionary, HeldElsewhere, NoDictionary };
    for (Damage damage : {None, TwoRecordsOneDictionary, HeldElsewhere, NoDictionary}) {
        SCOPED_TRACE(int(damage));
        const int n = 60000;
        freeRecordArray(&table);
        table = RecordListHeader();
        table.setHolder(&records);
        table.struct_size = sizeof(TestRecord);
        dicts = Array();
        // Links from 2 up, with 0 at every 1000th and the Link of record 10 again at record 50000.
        auto linkOf = [](int i) -> Link { return i % 1000 == 500 ? 0 : i == 50000 ? 12 : Link(i + 2); };
        fillTable(table, dicts, n, linkOf);
        Value elsewhere;
        if (damage == TwoRecordsOneDictionary) setRecordDicIdx(table.recordAt(30000), dicIdxOffset, n - 1 - 30001);
        if (damage == HeldElsewhere) elsewhere = dicts.at(n - 1 - 40000);
        if (damage == NoDictionary) setRecordDicIdx(table.recordAt(20000), dicIdxOffset, n + 5);
        {
            prompts.expectMessage();  // the Link twice is reported
            TableStore s(QStringLiteral("Buchung"), &table, dicIdxOffset, linkOffset, dicts);
            ASSERT_EQ(s.count(), n);
            ASSERT_NE(prompts.shown.size(), 0u);
            EXPECT_TRUE(prompts.shown.back().text.startsWith(QStringLiteral("1 doppelte Links (0xC)")));
            EXPECT_TRUE(s.verify()) << "each place knows the record standing there";
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(s.linkAt(i), linkOf(i)) << i;
                ASSERT_EQ(s.isDeleted(i), i % 7 == 0) << i;
                const int dictAt = damage == TwoRecordsOneDictionary && i == 30000 ? n - 1 - 30001
                                   : damage == NoDictionary && i == 20000     ? -1
                                                                              : n - 1 - i;
                if (dictAt < 0) ASSERT_TRUE(s.dict(i).isEmpty());
                else ASSERT_TRUE(s.dict(i).sameAs(dicts.at(dictAt).toDict())) << i;
            }
            EXPECT_EQ(s.indexOfLink(12), 10);  // the first of the two
            EXPECT_EQ(s.indexOfLink(Link(n + 1)), n - 1);
            EXPECT_EQ(s.indexOfLink(502), -1);  // record 500 has Link 0
            EXPECT_EQ(s.duplicateLinkCount(), 1);
            EXPECT_EQ(s.nextLink(), Link(n + 2));
        }
        elsewhere = Value();
        // The store let go of every dictionary it held: each is the array's alone again.
        for (int d = 0; d < n; ++d) ASSERT_EQ(dicts.ptrAt(d)->dictNode()->refs, 1) << d;
    }
}

TEST_F(TableStoreTest, SearchTextsFollowRecordsAddedRemovedAndMoved)
{
    auto s = makeStore(4);
    auto name = [&](int i, const QString& text) { s->dict(i).set(KEY("Name"), Value(text)); };
    for (int i = 0; i < 4; ++i) name(i, QStringLiteral("B%1").arg(i));
    s->addListEntry(nullptr, true);  // before any text is made
    name(4, QStringLiteral("B4"));
    EXPECT_EQ(s->preparedSearchText(4), QStringLiteral("b4"));
    s->addListEntry(nullptr, true);  // after
    name(5, QStringLiteral("B5"));
    EXPECT_EQ(s->preparedSearchText(5), QStringLiteral("b5"));
    EXPECT_EQ(s->preparedSearchText(1), QStringLiteral("b1"));
    s->removeAt(0);
    std::reverse(records, records + 5);
    s->tableReordered();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s->preparedSearchText(i), QStringLiteral("b%1").arg(5 - i)) << i;
}
