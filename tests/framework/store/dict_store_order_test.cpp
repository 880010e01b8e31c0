/*
 * Reorders the records of a DictStore by dragging and by header sort and reads the result as a row
 * of Links. moveBlockBefore() names records by Link, not by position, and after either kind of
 * move the lookup from Link to position must fit the new order. A drop also renumbers Pos and,
 * where the order is shared in a network, writes the order into a record of its own in the same
 * list.
 */
#include "framework/store/DictStore.h"
#include "core/access/RecordAccess.h"
#include "framework/StoreFixture.h"
#include "framework/store/StoreLinks.h"

#include <gtest/gtest.h>

using DictStoreOrderTest = StoreFixture;

TEST_F(DictStoreOrderTest, DraggedRecordsMoveAsOneBlockBeforeTheTarget)
{
    struct Case {
        const char* what;
        // The block takes the order given here, not that of the rows: {2, 1} dropped below the
        // last row ends as 2, 1.
        std::vector<Link> dragged;
        Link before;  // 0: below the last row
        std::vector<int64_t> expected;
    };
    // The dragged rows are taken out and put in together before the target: {2, 4} onto 3 leaves
    // 1, 3, 5 and gives 1, 2, 4, 3, 5.
    const Case cases[] = {
        {"rows 1 and 2 onto row 4", {1, 2}, 4, {3, 1, 2, 4, 5}},
        {"rows on both sides of the target", {2, 4}, 3, {1, 2, 4, 3, 5}},
        {"first and last onto the middle", {1, 5}, 3, {2, 1, 5, 3, 4}},
        {"below the last row", {2, 1}, 0, {3, 4, 5, 2, 1}},
        {"onto a dragged row", {2, 3}, 3, {1, 2, 3, 4, 5}},
        {"onto the first row", {4}, 1, {4, 1, 2, 3, 5}},
        {"a Link that is gone is skipped", {99, 5}, 1, {5, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DictStore s(QStringLiteral("Test"), recordsWithLinks({1, 2, 3, 4, 5}));
        s.moveBlockBefore(c.dragged, c.before);
        EXPECT_EQ(linksOf(s), c.expected);
        for (int i = 0; i < s.count(); ++i) EXPECT_EQ(s.indexOfLink(s.linkAt(i)), i);
        // Even the drop onto a dragged row, after which the order is still 1 to 5, counts as a
        // change.
        EXPECT_TRUE(s.listChanged());
    }
}

TEST_F(DictStoreOrderTest, AfterADropPosRunsWithoutGapsOverTheLiveRecords)
{
    DictStore s(QStringLiteral("Test"), recordsWithLinks({1, 2, 3, 4}));
    s.dict(1).set(KEY("Deleted"), Value(true));
    s.dict(1).set(KEY("Pos"), Value::int64(17));
    s.moveBlockBefore({4}, 1);  // 4, 1, 2(deleted), 3
    std::vector<int64_t> pos;
    for (int i = 0; i < s.count(); ++i) pos.push_back(dicLong(s.dict(i), KEY("Pos")));
    // The deleted record keeps its 17 and uses up no number, so Link 3 in the fourth place gets 3.
    EXPECT_EQ(pos, (std::vector<int64_t>{1, 2, 17, 3}));
}

TEST_F(DictStoreOrderTest, ASharedOrderTravelsOnlyFromAMachineInANetwork)
{
    DictStore alone(QStringLiteral("Test"), recordsWithLinks({1, 2, 3}));
    alone.setSyncOrder(true);
    alone.moveBlockBefore({3}, 1);
    EXPECT_EQ(alone.count(), 3);  // no order record on a machine alone

    setStation(1);
    DictStore s(QStringLiteral("Test"), recordsWithLinks({1, 2, 3}));
    s.setSyncOrder(true);
    s.setSetDeleteFlag(true);
    s.moveBlockBefore({3}, 1);
    ASSERT_EQ(s.count(), 4);
    Dict order = s.dict(3);
    EXPECT_EQ(dicString(order, KEY("Name")), QStringLiteral("---- Order Tab ----"));
    // Deleted keeps the order record out of the live records, and Changed marks it like any other
    // changed record of a sync list.
    EXPECT_TRUE(dicBool(order, KEY("Deleted")));
    EXPECT_TRUE(dicBool(order, KEY("Changed")));
    // Kept as a Link because a later drop may move the record to another position.
    const Link orderLink = s.linkAt(3);
    std::vector<int64_t> listed;
    for (const Value& v : order.value(KEY("Order")).toArray()) listed.push_back(v.toInt64());
    // The order record lists itself too, in last place.
    EXPECT_EQ(listed, (std::vector<int64_t>{3, 1, 2, orderLink}));
    // A second drop takes the same order record.
    s.moveBlockBefore({1}, 3);
    EXPECT_EQ(s.count(), 4);
    listed.clear();
    for (const Value& v : s.dict(s.indexOfLink(orderLink)).value(KEY("Order")).toArray()) listed.push_back(v.toInt64());
    EXPECT_EQ(listed, (std::vector<int64_t>{1, 3, 2, orderLink}));
}

TEST_F(DictStoreOrderTest, HeaderSortOrdersByKindThenValueAndKeepsEqualsInOrder)
{
    Array a;
    auto add = [&](int64_t link, Value v) {
        Dict d = linkedRecord(link);
        // A null value leaves the key out altogether, which makes Link 3 the record without a
        // value.
        if (!v.isNull()) d.set(KEY("Wert"), v);
        a.append(Value(d));
    };
    add(1, Value(QStringLiteral("b")));
    add(2, Value::int64(10));
    add(3, Value());
    add(4, Value(2.5));
    add(5, Value(QStringLiteral("B")));
    add(6, Value::int32(2));
    add(7, Value(Date{100}));
    add(8, Value(QStringLiteral("b")));
    add(9, Value(Array()));
    add(10, Value::int64(10));
    // NaN compares false with every number and so would upset the ordering a sort relies on; it is
    // placed with the missing values.
    add(11, Value(std::nan("")));
    DictStore s(QStringLiteral("Test"), a);
    s.sortByKey(KEY("Wert"), true);
    // missing (and NaN), numbers, dates, texts ("B" before "b"), others; equal values keep their order
    EXPECT_EQ(linksOf(s), (std::vector<int64_t>{3, 11, 6, 4, 2, 10, 7, 5, 1, 8, 9}));
    s.sortByKey(KEY("Wert"), false);
    // This is not the ascending list read backwards: kinds and values are turned round, but equals
    // keep their order, so 2 still stands before 10 and 1 before 8.
    EXPECT_EQ(linksOf(s), (std::vector<int64_t>{9, 1, 8, 5, 7, 2, 10, 4, 6, 3, 11}));
    for (int i = 0; i < s.count(); ++i) EXPECT_EQ(s.indexOfLink(s.linkAt(i)), i);
}

TEST_F(DictStoreOrderTest, TextSortComparesCharacterByCharacter)
{
    Array a;
    int64_t link = 0;
    for (const char* name : {"Zimmer", "Ärger", "apfel", "Apfel", "Abend"})
        a.append(Value(linkedRecord(++link, QString::fromUtf8(name))));
    DictStore s(QStringLiteral("Test"), a);
    s.sortByKey(KEY("Name"), true);
    std::vector<QString> names;
    for (int i = 0; i < s.count(); ++i) names.push_back(dicString(s.dict(i), KEY("Name")));
    // Character codes decide, not the alphabet: A is 65, Z 90, a 97 and Ä 196, so "Zimmer" comes
    // before "apfel" and "Ärger" last.
    EXPECT_EQ(names, (std::vector<QString>{"Abend", "Apfel", "Zimmer", "apfel", "Ärger"}));
}
