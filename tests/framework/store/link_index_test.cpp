#include "framework/store/LinkIndex.h"

#include <gtest/gtest.h>
#include <random>
#include <unordered_map>
#include <vector>

namespace {
// Links as a store's records have them: mostly distinct, some 0, some twice.
std::vector<Link> someLinks(int n, unsigned seed)
{
    std::mt19937 rnd(seed);
    std::vector<Link> links(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
        const unsigned r = rnd() % 100;
        if (r < 3) links[size_t(p)] = 0;
        else if (r < 6 && p > 0) links[size_t(p)] = links[size_t(rnd() % unsigned(p))];  // a Link once more
        else links[size_t(p)] = Link(((int64_t(rnd() % 4) << 24) | (p + 1)));
    }
    return links;
}
} // namespace

// Built on several threads, the index is what inserting the Links in order
// makes: the earliest position of each Link, the later ones answered as
// coming twice. The tables are half full at most, so that probes run past the
// parts the threads fill.
TEST(LinkIndexTest, ABuildFindsWhatInsertingInOrderFinds)
{
    struct Case {
        int n;
        int room;
        int threads;
    };
    for (const Case c : {Case{0, 0, 0}, Case{10, 10, 0}, Case{60000, 60000, 1}, Case{65536, 65536, 3},
                         Case{131072, 131072, 64}, Case{200000, 250000, 0}}) {
        SCOPED_TRACE(testing::Message() << c.n << " Links, " << c.threads << " threads");
        const std::vector<Link> links = someLinks(c.n, unsigned(c.n) + 7);
        LinkIndex inOrder;
        inOrder.reserve(c.room);
        std::vector<int> twiceInOrder;
        for (int p = 0; p < c.n; ++p)
            if (links[size_t(p)] != 0 && !inOrder.insert(links[size_t(p)], p)) twiceInOrder.push_back(p);

        LinkIndex built;
        built.insert(99, 1);  // what stood before goes
        const std::vector<int> twice = built.build(links.data(), c.n, c.room, c.threads);
        EXPECT_EQ(twice, twiceInOrder);
        EXPECT_EQ(built.size(), inOrder.size());
        EXPECT_EQ(built.find(99), inOrder.find(99));
        for (int p = 0; p < c.n; ++p) ASSERT_EQ(built.find(links[size_t(p)]), inOrder.find(links[size_t(p)])) << p;
    }
}

TEST(LinkIndexTest, ABuiltIndexChangesAsAnyOther)
{
    const int n = 120000;
    const std::vector<Link> links = someLinks(n, 3);
    LinkIndex index;
    index.build(links.data(), n, n, 0);
    std::unordered_map<Link, int> expected;
    for (int p = 0; p < n; ++p)
        if (links[size_t(p)] != 0) expected.emplace(links[size_t(p)], p);
    // Remove every third, move every fifth, add as many new ones as fit and more (it grows).
    int k = 0;
    for (auto it = expected.begin(); it != expected.end(); ++k) {
        if (k % 3 == 0) {
            index.remove(it->first);
            it = expected.erase(it);
            continue;
        }
        if (k % 5 == 0) {
            it->second += 1000000;
            index.setPosition(it->first, it->second);
        }
        ++it;
    }
    for (int p = 0; p < 200000; ++p) {
        const Link l = Link((int64_t(7) << 24) | (p + 1));
        ASSERT_TRUE(index.insert(l, 2000000 + p));
        expected.emplace(l, 2000000 + p);
    }
    LinkIndex copy = index;
    EXPECT_EQ(index.size(), int(expected.size()));
    for (const auto& [l, p] : expected) {
        ASSERT_EQ(index.find(l), p);
        ASSERT_EQ(copy.find(l), p);
    }
    for (int p = 0; p < n; p += 3)
        if (links[size_t(p)] != 0 && !expected.count(links[size_t(p)])) { EXPECT_EQ(index.find(links[size_t(p)]), -1); }
}
