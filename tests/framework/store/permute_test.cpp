/*
 * Checks that permuteInPlace leaves a vector as a plain gathering into a second vector would, for
 * real permutations and for orders that are none.
 */
#include "framework/store/Permute.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {
// Each text names its own position, so an element that lands in the wrong place shows.
std::vector<QString> texts(int n)
{
    std::vector<QString> v;
    for (int i = 0; i < n; ++i) v.push_back(QStringLiteral("t%1").arg(i));
    return v;
}

// What the order means: out[i] = v[order[i]].
std::vector<QString> gathered(const std::vector<QString>& v, const std::vector<int>& order)
{
    std::vector<QString> out;
    for (int k : order) out.push_back(k >= 0 && size_t(k) < v.size() ? v[size_t(k)] : QString());
    return out;
}
} // namespace

TEST(Permute, EveryPermutationGivesTheGatheredOrder)
{
    std::vector<int> shuffled(5'000);
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    struct Case {
        const char* name;
        // The reversed order is its own inverse and would pass with the direction mixed up. The
        // one cycle would not: it must give t1 t2 t3 t4 t0, while the inverse gives t4 t0 t1 t2
        // t3.
        std::vector<int> order;
    } cases[] = {
        {"empty", {}},
        {"one", {0}},
        {"the same", {0, 1, 2, 3}},
        {"reversed", {3, 2, 1, 0}},
        {"one cycle", {1, 2, 3, 4, 0}},
        {"pairs and a fixed point", {1, 0, 2, 4, 3}},
        {"shuffled", shuffled},
    };
    for (const Case& c : cases) {
        const std::vector<QString> before = texts(int(c.order.size()));
        std::vector<QString> v = before;
        permuteInPlace(v, c.order);
        EXPECT_EQ(v, gathered(before, c.order)) << c.name;
    }
}

TEST(Permute, AnOrderThatIsNoPermutationIsGatheredWithoutReadingOutside)
{
    struct Case {
        const char* name;
        // From t0 t1 t2, {0, 3, 1} gives t0, an empty text and t1, and {1, 0} gives just t1 t0:
        // the result is as long as the order.
        std::vector<int> order;
    } cases[] = {
        {"told twice", {0, 0, 2}},
        {"out of range", {0, 3, 1}},
        {"negative", {-1, 1, 2}},
        {"shorter", {1, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<QString> before = texts(3);
        std::vector<QString> v = before;
        permuteInPlace(v, c.order);
        EXPECT_EQ(v, gathered(before, c.order)) << c.name;
    }
}
