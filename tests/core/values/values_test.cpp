/*
 * Covers the basic behaviour of Value and its containers: number kinds and conversions, sharing
 * against deep copies, dictionary and array access, interned keys, index ranges and text runs. Two
 * notions of sameness run through it: == compares content, while sameAs asks whether two handles
 * share one object. Access to something absent is expected to give a null value, -1 or no change
 * instead of failing.
 */
#include "core/values/Values.h"

#include <gtest/gtest.h>

TEST(Values, NumbersKeepTheirKind)
{
    EXPECT_EQ(Value(true).type(), ValueType::Bool);
    EXPECT_EQ(Value(7).type(), ValueType::Int32);
    EXPECT_EQ(Value::int64(7).type(), ValueType::Int64);
    EXPECT_EQ(Value(7.5).type(), ValueType::Double);
    EXPECT_EQ(Value("x").type(), ValueType::Text);
    // A flag and an integer of the same value compare equal but stay distinct kinds.
    EXPECT_EQ(Value(true), Value(1));
    // One more than the largest 32-bit integer, so any narrowing on the way would show.
    EXPECT_EQ(Value::int64(2147483648LL).toInt64(), 2147483648LL);
    // Conversion cuts towards zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(Value(-2.9).toInt64(), -2);
    EXPECT_EQ(Value("12").toInt64(), 0);  // texts are not numbers
}

TEST(Values, ContainersAreSharedUntilDeepCopied)
{
    Dict rec;
    Array lines;
    // The handle is stored while the array is still empty; the later append must be seen through
    // the record.
    rec.set(KEY("Lines"), Value(lines));
    lines.append(Value(1));
    EXPECT_EQ(rec.value(KEY("Lines")).toArray().size(), 1) << "a handle copy shares the array";

    Dict copy = rec.deepCopy();
    lines.append(Value(2));
    EXPECT_EQ(copy.value(KEY("Lines")).toArray().size(), 1) << "a deep copy is independent";
    EXPECT_EQ(rec.value(KEY("Lines")).toArray().size(), 2);
    EXPECT_FALSE(copy.sameAs(rec));
    // The returned handle is a temporary, yet the append reaches the array in copy. Both records
    // then hold 1 and 2, so they are equal without being the same object.
    copy.value(KEY("Lines")).toArray().append(Value(2));
    EXPECT_EQ(copy, rec) << "equal by content";
}

TEST(Values, DictSetFindRemove)
{
    Dict d;
    for (int i = 0; i < 100; ++i) d.set(Key(QStringLiteral("k%1").arg(i)), Value(i));
    EXPECT_EQ(d.size(), 100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(d.value(Key(QStringLiteral("k%1").arg(i))).toInt64(), i);
    // Setting an existing key replaces its value, here even with another kind, and adds no entry.
    d.set(KEY("k5"), Value("five"));
    EXPECT_EQ(d.size(), 100);
    EXPECT_EQ(d.value(KEY("k5")).toText(), "five");
    EXPECT_TRUE(d.remove(KEY("k5")));
    EXPECT_FALSE(d.remove(KEY("k5")));
    EXPECT_TRUE(d.value(KEY("k5")).isNull());
    std::vector<Key> sorted = d.sortedKeys();
    EXPECT_EQ(sorted.front().text(), "k0");
    EXPECT_EQ(sorted.back().text(), "k99");
}

TEST(Values, KeysAreInterned)
{
    Key a(QStringLiteral("Name")), b("Name");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(KEY("Name"), a);
    EXPECT_NE(Key("Name1"), a);
}

TEST(Values, ArrayIsBoundsSafe)
{
    Array a{Value(1), Value("b")};
    EXPECT_TRUE(a.at(-1).isNull());
    EXPECT_TRUE(a.at(2).isNull());
    // Out of range, set and removeAt change nothing, while insert appends: the size goes from 2 to
    // 3 and the new value lands at index 2.
    a.set(5, Value(9));
    a.removeAt(7);
    a.insert(99, Value(3));
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.at(2).toInt64(), 3);
    EXPECT_EQ(a.indexOf(Value("b")), 1);
    EXPECT_EQ(a.indexOf(Value("z")), -1);
}

TEST(Values, IndexSetRanges)
{
    IndexSet s;
    // A range is a start and a length. 5 and 3 begin apart, 4 joins them to {3, 3} and 6 extends
    // that to {3, 4}; 10 and 11 form {10, 2}.
    for (uint64_t i : {5, 3, 4, 10, 6, 11}) s.add(i);
    ASSERT_EQ(s.ranges().size(), 2u);
    EXPECT_EQ(s.ranges()[0], (IndexRange{3, 4}));
    EXPECT_EQ(s.ranges()[1], (IndexRange{10, 2}));
    s.add(7);
    s.add(8);
    s.add(9);
    ASSERT_EQ(s.ranges().size(), 1u) << "touching ranges merge";
    // Removing from the middle splits the range 3 to 11 into 3 to 5 and 7 to 11, which leaves 3 +
    // 5 = 8 indexes.
    s.remove(6);
    EXPECT_FALSE(s.contains(6));
    EXPECT_TRUE(s.contains(5));
    EXPECT_TRUE(s.contains(7));
    EXPECT_EQ(s.count(), 8u);
    EXPECT_EQ(s.firstIndex(), 3);
    EXPECT_EQ(s.lastIndex(), 11);
    EXPECT_EQ(IndexSet().firstIndex(), -1);
}

TEST(Values, RichTextRunsMerge)
{
    RichText t;
    Dict bold{{KEY("Bold"), Value(true)}};
    // Equal attributes extend the last run, so 2 + 2 characters make one run of 4; the plain "e"
    // starts a second.
    t.append("ab", bold);
    t.append("cd", bold);
    t.append("e", Dict());
    EXPECT_EQ(t.text(), "abcde");
    ASSERT_EQ(t.runs().size(), 2u);
    EXPECT_EQ(t.runs()[0].length, 4);
    RichText copy = t.deepCopy();
    EXPECT_EQ(copy, t);
    EXPECT_FALSE(copy.sameAs(t));
}

TEST(Values, MovedFromValueIsNull)
{
    Value a(QStringLiteral("text"));
    Value b(std::move(a));
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(b.toText(), "text");
    Value c = Value(Dict{{KEY("x"), Value(1)}});
    // The assignment replaces a dictionary with a text, so the old content must give way to
    // another kind.
    c = b;
    EXPECT_EQ(c.toText(), "text");
}
