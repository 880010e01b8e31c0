#include "framework/store/NumbersInUse.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>

namespace {
// The plain model: every value with its number of uses.
struct Model {
    std::map<int64_t, int> uses;
    void add(int64_t v) { ++uses[v]; }
    void remove(int64_t v)
    {
        auto it = uses.find(v);
        if (it != uses.end() && --it->second == 0) uses.erase(it);
    }
    int64_t firstFreeFrom(int64_t from) const
    {
        int64_t k = from;
        while (uses.count(k) && k < INT64_MAX) ++k;
        return k;
    }
    int64_t highest() const { return uses.empty() ? 0 : uses.rbegin()->first; }
};

void expectSame(const NumbersInUse& n, const Model& m, int64_t lo, int64_t hi)
{
    EXPECT_EQ(n.highest(), m.highest());
    EXPECT_EQ(n.isEmpty(), m.uses.empty());
    for (int64_t v = lo; v <= hi; ++v) {
        ASSERT_EQ(n.contains(v), m.uses.count(v) > 0) << v;
        ASSERT_EQ(n.firstFreeFrom(v), m.firstFreeFrom(v)) << v;
    }
}
} // namespace

TEST(NumbersInUse, FollowsAddsAndRemovesInAnyOrderLikeACountedSet)
{
    // Values from a small range, so that runs are joined, split, shortened
    // at both ends and values are used more than once.
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int64_t> value(1, 40);
    std::uniform_int_distribution<int> op(0, 2);
    NumbersInUse n;
    Model m;
    for (int step = 0; step < 4000; ++step) {
        const int64_t v = value(rng);
        if (op(rng) == 0) n.remove(v), m.remove(v);
        else n.add(v), m.add(v);
        if (step % 50 == 0) expectSame(n, m, 0, 42);
    }
    expectSame(n, m, 0, 42);
}

TEST(NumbersInUse, RunsJoinSplitAndKeepDuplicateUses)
{
    NumbersInUse n;
    for (int64_t v : {1, 2, 3, 5, 6}) n.add(v);
    EXPECT_EQ(n.firstFreeFrom(1), 4);
    EXPECT_EQ(n.firstFreeFrom(5), 7);
    n.add(4);  // joins both runs
    EXPECT_EQ(n.firstFreeFrom(1), 7);
    n.add(4);  // a second use
    n.remove(4);
    EXPECT_TRUE(n.contains(4));
    EXPECT_EQ(n.firstFreeFrom(1), 7);
    n.remove(4);  // the last use splits the run
    EXPECT_FALSE(n.contains(4));
    EXPECT_EQ(n.firstFreeFrom(1), 4);
    n.remove(1);  // shortens from the front
    n.remove(6);  // and from the back
    EXPECT_EQ(n.firstFreeFrom(1), 1);
    EXPECT_EQ(n.firstFreeFrom(2), 4);
    EXPECT_EQ(n.highest(), 5);
    n.remove(9);  // not in use: ignored
    EXPECT_EQ(n.highest(), 5);
    n.clear();
    EXPECT_TRUE(n.isEmpty());
    EXPECT_EQ(n.highest(), 0);
}

TEST(NumbersInUse, EdgesOfTheRange)
{
    NumbersInUse n;
    n.add(INT64_MAX);
    n.add(INT64_MAX - 1);
    EXPECT_EQ(n.firstFreeFrom(INT64_MAX - 1), INT64_MAX);  // nothing lies above: saturates
    EXPECT_EQ(n.highest(), INT64_MAX);
    n.add(INT64_MIN);
    n.add(INT64_MIN + 1);
    EXPECT_EQ(n.firstFreeFrom(INT64_MIN), INT64_MIN + 2);
    n.remove(INT64_MIN);
    EXPECT_EQ(n.firstFreeFrom(INT64_MIN), INT64_MIN);
    EXPECT_TRUE(n.contains(INT64_MIN + 1));
}
