#include "bookkeeping/journal/ParallelSort.h"

#include <gtest/gtest.h>
#include <random>

namespace {
struct Item {
    int value;
    int id;
};
} // namespace

// Past the size from which the parts are sorted and merged on threads (made
// small here); few distinct values, so that the merges' cuts fall amid runs of equal ones.
TEST(ParallelSortTest, GivesASortedPermutationForEveryShapeOfInput)
{
    const Sizes<ParallelSortSizes>::Scope small({.sortApart = 2'000, .chunk = 1'000});
    struct Case {
        const char* name;
        size_t n;
        int distinct;  // 0: already sorted, -1: reversed
    } cases[] = {{"small", 1'000, 7}, {"few values", 2'503, 3}, {"one value", 2'100, 1},
                 {"many values", 4'000, 10'000}, {"sorted", 3'000, 0}, {"reversed", 3'000, -1}};
    for (const Case& c : cases) {
        std::mt19937 rng(7);
        std::vector<Item> v(c.n);
        for (size_t i = 0; i < c.n; ++i) {
            const int value = c.distinct > 0 ? int(rng() % unsigned(c.distinct)) : c.distinct == 0 ? int(i) : -int(i);
            v[i] = {value, int(i)};
        }
        std::vector<Item> buffer;
        // By value alone: the order among equal values is free.
        std::vector<Item> byValue = v;
        parallelSort(byValue, [](const Item& a, const Item& b) { return a.value < b.value; }, buffer);
        ASSERT_TRUE(std::is_sorted(byValue.begin(), byValue.end(), [](const Item& a, const Item& b) { return a.value < b.value; }))
            << c.name;
        std::vector<int> seen(c.n, 0);
        for (const Item& it : byValue) ++seen[size_t(it.id)];
        ASSERT_EQ(std::count(seen.begin(), seen.end(), 1), long(c.n)) << c.name;
        // With the id as last tie-break the order is total: exactly std::sort's.
        auto total = [](const Item& a, const Item& b) { return a.value != b.value ? a.value < b.value : a.id < b.id; };
        std::vector<Item> mine = v, theirs = v;
        parallelSort(mine, total, buffer);
        std::sort(theirs.begin(), theirs.end(), total);
        for (size_t i = 0; i < c.n; ++i) ASSERT_EQ(mine[i].id, theirs[i].id) << c.name << " at " << i;
    }
}
