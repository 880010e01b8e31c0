#include "framework/list/ListState.h"
#include "framework/store/DictStore.h"
#include "core/access/RecordAccess.h"
#include "framework/StoreFixture.h"

#include <gtest/gtest.h>

using ListStateTest = StoreFixture;

namespace {
// Persons with names, groups and a turnover for the condition groups.
Array people()
{
    struct P {
        int64_t link;
        const char* name;
        IndexSet groups;
        int64_t turnover;
        bool deleted;
    };
    const P list[] = {
        {1, "Anna Berger Hamburg", IndexSet{10}, 500, false},
        {2, "Bernd Adler Berlin", IndexSet{10, 11}, 2000, false},
        {3, "Clara Adler Hamburg", IndexSet{11}, 0, false},
        {4, "Dieter Zorn Berlin", IndexSet{}, 9000, false},
        {5, "Emil Adler Köln", IndexSet{10}, 100, true},
    };
    Array a;
    for (const P& p : list) {
        Dict d = linkedRecord(p.link, QString::fromUtf8(p.name));
        if (!p.groups.isEmpty()) d.set(KEY("GroupIdxSet"), Value(p.groups));
        if (p.turnover) d.set(KEY("Umsatz"), Value::int64(p.turnover));
        if (p.deleted) d.set(KEY("Deleted"), Value(true));
        a.append(Value(d));
    }
    return a;
}

// Groups 10 and 11, and condition group 12 "Umsatz >= 1000".
Array groups()
{
    Array g = recordsWithLinks({10, 11});
    Dict c = linkedRecord(12, QStringLiteral("Bedingung"));
    c.set(KEY("GroupCondition"), Value(true));
    g.append(Value(c));
    return g;
}

std::vector<int64_t> shownLinks(const ListState& s)
{
    std::vector<int64_t> out;
    for (int row = 0; row < s.disp().size(); ++row) out.push_back(dicLong(s.recordAt(row), KEY("Link")));
    return out;
}

Dict filterDic(int64_t mode, std::initializer_list<uint64_t> chosen, std::initializer_list<uint64_t> excluded)
{
    Dict f;
    f.set(KEY("GroupFiltMode"), Value::int64(mode));
    if (chosen.size()) f.set(KEY("GroupPosIdxSet"), Value(IndexSet(chosen)));
    if (excluded.size()) f.set(KEY("GroupNegIdxSet"), Value(IndexSet(excluded)));
    return f;
}
} // namespace

TEST_F(ListStateTest, SearchWordsMustAllBeFoundInTheSearchedText)
{
    DictStore store(QStringLiteral("Person"), people());
    ListState s(store);
    struct Case {
        const char* search;
        std::vector<int64_t> shown;
    };
    const Case cases[] = {
        {"", {1, 2, 3, 4}},
        {"adler", {2, 3}},
        {"ADLER hamburg", {3}},
        {"adler  hamburg", {3}},      // two blanks: the empty piece finds everything
        {" berlin ", {2, 4}},
        {"köln", {}},                 // the deleted record is not shown
        {"Adler Hamburg Berlin", {}},
        {"erlin", {2, 4}},             // containment, not word starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        s.setSearchString(QString::fromUtf8(c.search));
        s.showAll();
        EXPECT_EQ(shownLinks(s), c.shown);
    }
}

TEST_F(ListStateTest, WithShowDeletedFilterZeroShowsOnlyTheDeleted)
{
    DictStore store(QStringLiteral("Person"), people());
    ListState s(store);
    g.showDeleted = 1;
    s.showAll();
    EXPECT_EQ(shownLinks(s), (std::vector<int64_t>{5}));
    g.showDeleted = 0;
}

TEST_F(ListStateTest, GroupFilterModesAndSets)
{
    DictStore store(QStringLiteral("Person"), people());
    ListState s(store);
    s.setGroupArray(groups());
    s.setConditionCheck([](const Dict& record, const Dict&) { return dicLong(record, KEY("Umsatz")) >= 1000; });
    struct Case {
        const char* what;
        Dict filter;
        const char* search;
        std::vector<int64_t> shown;
    };
    const Case cases[] = {
        {"mode 0 without groups: all that match the search", filterDic(0, {}, {}), "", {1, 2, 3, 4, 5}},
        {"mode 0 without groups, with search", filterDic(0, {}, {}), "adler", {2, 3, 5}},
        {"mode 0: in every chosen group", filterDic(0, {10, 11}, {}), "", {2}},
        {"mode 0: chosen but not excluded", filterDic(0, {10}, {11}), "", {1, 5}},
        {"mode 0: only excluded", filterDic(0, {}, {10}), "", {3, 4}},
        {"mode 0: index 0 is ignored", filterDic(0, {0, 11}, {}), "", {2, 3}},
        {"mode 0: a group that is gone holds no record", filterDic(0, {99}, {}), "", {}},
        {"mode 1: in any chosen group", filterDic(1, {10, 11}, {}), "", {1, 2, 3, 5}},
        {"mode 1 ignores the excluded", filterDic(1, {11}, {10}), "", {2, 3}},
        {"mode 1 without chosen groups shows nothing", filterDic(1, {}, {10}), "", {}},
        {"mode 1 with search", filterDic(1, {10}, {}), "berger", {1}},
        {"a condition group", filterDic(0, {12}, {}), "", {2, 4}},
        {"a condition group excluded", filterDic(0, {10}, {12}), "", {1, 5}},
        {"any other mode shows nothing", filterDic(2, {10}, {}), "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.setSearchString(QString::fromUtf8(c.search));
        s.beginDisplay();
        for (int i = 0; i < store.count(); ++i)
            if (s.calcCondition(i, c.filter)) s.appendToDisplay(i);
        s.endDisplay();
        EXPECT_EQ(shownLinks(s), c.shown);
    }
}

TEST_F(ListStateTest, GroupFilterNumbersNameGroupPositions)
{
    DictStore store(QStringLiteral("Person"));
    ListState s(store);
    s.setGroupArray(groups());
    EXPECT_EQ(s.groupPositionOfFilter(101), -1);  // no group items in the pop-up
    s.setGroupMenuPos(100);
    EXPECT_EQ(s.groupPositionOfFilter(100), 0);
    EXPECT_EQ(s.groupPositionOfFilter(102), 2);
    EXPECT_EQ(s.groupPositionOfFilter(103), -1);
    EXPECT_EQ(s.groupPositionOfFilter(5), -1);
}

TEST_F(ListStateTest, MarksOfDictionariesSurviveEveryRecalculation)
{
    DictStore store(QStringLiteral("Person"), people());
    ListState s(store);
    s.showAll();                 // 1, 2, 3, 4
    s.saveMarks({1, 3});         // records 2 and 4
    EXPECT_TRUE(store.isMarked(1));
    EXPECT_TRUE(store.isMarked(3));
    s.setSearchString(QStringLiteral("berlin"));
    s.showAll();                 // 2, 4 at rows 0, 1
    EXPECT_EQ(s.markedRows(), (std::vector<int>{0, 1}));
    s.setSearchString(QStringLiteral("zorn"));
    s.showAll();                 // 4 at row 0; record 2 is hidden but keeps its mark
    EXPECT_EQ(s.markedRows(), (std::vector<int>{0}));
    EXPECT_TRUE(store.isMarked(1));
    // A new selection replaces every mark, hidden ones included.
    s.saveMarks({});
    EXPECT_FALSE(store.isMarked(1));
    s.setSearchString(QString());
    s.showAll();
    EXPECT_TRUE(s.markedRows().empty());
    s.markRow(2, true);
    s.markRow(0, true);
    EXPECT_EQ(s.markedIndices(), (std::vector<int>{0, 2}));
    s.markOne(3);
    EXPECT_EQ(s.markedIndices(), (std::vector<int>{3}));
}

TEST_F(ListStateTest, MarksFollowRecordsReplacedOrAppendedBehindTheStoresBack)
{
    DictStore store(QStringLiteral("Person"), people());
    ListState s(store);
    s.showAll();          // 1, 2, 3, 4
    s.saveMarks({0, 2});  // records 1 and 3
    // Appended without the store's knowledge: shown rows beyond the side data are no trouble.
    Array records = store.data();
    records.append(Value(linkedRecord(6, QStringLiteral("Fritz Neu Bonn"))));
    s.appendToDisplay(4);
    EXPECT_EQ(s.markedRows(), (std::vector<int>{0, 2}));
    EXPECT_EQ(s.markedIndices(), (std::vector<int>{0, 2}));
    // The first marked record replaced: the store reads its records again, and none is marked then.
    records.set(0, Value(linkedRecord(1, QStringLiteral("Anna Berger Hamburg"))));
    EXPECT_TRUE(s.markedRows().empty());
    for (int i = 0; i < store.count(); ++i) EXPECT_FALSE(store.isMarked(i)) << i;
    s.markRow(4, true);
    EXPECT_EQ(s.markedIndices(), (std::vector<int>{4}));
}

TEST_F(ListStateTest, InfoLineCountsSelectedShownAndLiveRecords)
{
    DictStore store(QStringLiteral("Person"), people());
    ListState s(store);
    s.setSearchString(QStringLiteral("adler"));
    s.showAll();
    EXPECT_EQ(s.infoLine(1), QStringLiteral("Markiert: 1    Angezeigt: 2    Alle: 4"));
    g.debug = 1;
    EXPECT_EQ(s.infoLine(0), QStringLiteral("Markiert: 0    Angezeigt: 2    Alle: 4    Gelöscht: 1"));
    g.debug = 0;
    store.addListEntry(nullptr, true);
    EXPECT_EQ(s.infoLine(0), QStringLiteral("Markiert: 0    Angezeigt: 2    Alle: 5"));
}

TEST_F(ListStateTest, TheListBecomesStaleWhenItsStoreIsReordered)
{
    DictStore store(QStringLiteral("Person"), people());
    ListState s(store);
    int told = 0;
    s.setStaleHandler([&] { ++told; });
    s.showAll();
    store.addListEntry(nullptr, true);
    store.setChanged(0);
    EXPECT_FALSE(s.stale());  // appending and changing in place move no row
    store.sortByKey(KEY("Name"), false);
    store.removeAt(0);
    EXPECT_TRUE(s.stale());
    EXPECT_EQ(told, 1);
    s.showAll();
    EXPECT_FALSE(s.stale());
}
