/*
 * Moves each container type away and then goes on using the source. The source must read as empty,
 * accept new content and leave the moved-to object alone, which shows that the two no longer share
 * storage. The last test does the same with an array whose storage a Value holds as well.
 */
#include "core/values/Values.h"

#include <gtest/gtest.h>
#include <utility>

// A moved-from container is an empty container of its own, never a dangling handle.
TEST(MovedContainers, ArrayAndDictAreEmptyAndUsable)
{
    Array a{Value(1), Value(2)};
    Array b(std::move(a));
    EXPECT_EQ(b.size(), 2);
    EXPECT_TRUE(a.isEmpty());  // NOLINT(bugprone-use-after-move): what is tested
    EXPECT_TRUE(a.at(0).isNull());
    // If a still shared storage with b, this would make b three long.
    a.append(Value(3));
    EXPECT_EQ(a.size(), 1);
    EXPECT_EQ(b.size(), 2) << "the moved-to array is not touched";
    EXPECT_FALSE(a.sameAs(b));

    Dict d{{KEY("Name"), Value("x")}};
    Dict e;
    e = std::move(d);
    EXPECT_EQ(d.size(), 0);  // NOLINT(bugprone-use-after-move)
    EXPECT_FALSE(d.contains(KEY("Name")));
    const Dict copy = d;  // copying a moved-from dictionary shares its new empty one
    // Written through d but read through copy: both are handles to one dictionary, even after a
    // move.
    d.set(KEY("Neu"), Value(1));
    EXPECT_TRUE(copy.contains(KEY("Neu")));
    EXPECT_EQ(e.value(KEY("Name")).toText(), "x");
    EXPECT_EQ(Value(d).toDict().size(), 1);
}

TEST(MovedContainers, IndexSetAndRichTextAreEmptyAndUsable)
{
    IndexSet s{1, 2, 3};
    IndexSet t(std::move(s));
    EXPECT_EQ(t.count(), 3u);
    EXPECT_TRUE(s.isEmpty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(s.firstIndex(), -1);
    // 7 lies outside the moved 1 to 3, so finding it in t would mean shared storage.
    s.add(7);
    EXPECT_TRUE(s.contains(7));
    EXPECT_FALSE(t.contains(7));

    RichText r(QStringLiteral("Text"));
    RichText q = std::move(r);
    EXPECT_TRUE(r.isEmpty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(r.length(), 0);
    r.append(QStringLiteral("neu"), Dict());
    EXPECT_EQ(r.text(), "neu");
    EXPECT_EQ(q.text(), "Text");
    EXPECT_EQ(Value(r.deepCopy()).toRichText().text(), "neu");
}

TEST(MovedContainers, MovedIntoAValueAndBack)
{
    Dict d{{KEY("A"), Value(1)}};
    Value v(Array{Value(d)});
    // toArray gives a handle to the array inside v, so the move below takes away only this handle.
    Array a = v.toArray();
    Array moved = std::move(a);
    EXPECT_EQ(a, Array()) << "compares equal to an empty array";  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(v.toArray().size(), 1) << "the shared array is held by the value and the moved-to handle";
    EXPECT_TRUE(moved.sameAs(v.toArray()));
}
