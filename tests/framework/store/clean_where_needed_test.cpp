// The quit's cleaning finds the records that need it on several threads,
// which read the list while no one changes it, and cleans those here.
#include "framework/store/CleanWhereNeeded.h"
#include "framework/store/WorkingKeys.h"

#include <gtest/gtest.h>

#include <set>

TEST(CleanWhereNeeded, CleansExactlyTheRecordsThatNeedItAndLeavesTheRestAlone)
{
    // Long enough for several threads; some items are no records, and one record stands twice.
    constexpr int n = 40'000;
    Array list;
    std::vector<Value> held;  // every record held here too, as a store's rows hold them
    std::set<int> dirty;
    for (int i = 0; i < n; ++i) {
        if (i % 997 == 5) {
            list.append(QStringLiteral("kein Satz"));
            continue;
        }
        Dict d{{KEY("Name"), QStringLiteral("Satz %1").arg(i)}, {KEY("Nr"), i}};
        if (i % 1234 == 0 || i == n - 1) {
            d.set(i % 2 ? KEY("Mark") : KEY("Changed"), true);
            dirty.insert(i);
        }
        list.append(Value(d));
        held.push_back(list.at(i));
    }
    list.append(list.at(1234));  // the second place of a record to clean
    dirty.insert(n);
    std::vector<int> refsBefore;
    for (const Value& v : list.items())
        if (const DictNode* d = v.dictNode()) refsBefore.push_back(d->refs);

    std::vector<int> cleanedAt;
    const std::vector<Value>& items = list.items();
    cleanWhereNeeded(items, holdsQuitCleanedKey, [&](Dict& d) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].dictNode() == d.node() && (cleanedAt.empty() || cleanedAt.back() < int(i))) {
                cleanedAt.push_back(int(i));
                break;
            }
        cleanAllQuit(d);
    });

    // In the list's order, each place once: the record that stands twice at both of its places.
    EXPECT_EQ(std::set<int>(cleanedAt.begin(), cleanedAt.end()).size(), cleanedAt.size());
    EXPECT_EQ(cleanedAt.size(), dirty.size());
    for (const Value& v : items)
        if (const DictNode* d = v.dictNode()) {
            EXPECT_FALSE(holdsQuitCleanedKey(*d));
            EXPECT_EQ(d->entries.size(), 2u);
        }
    std::vector<int> refsAfter;
    for (const Value& v : list.items())
        if (const DictNode* d = v.dictNode()) refsAfter.push_back(d->refs);
    EXPECT_EQ(refsAfter, refsBefore);
}

TEST(CleanWhereNeeded, AListWithoutRecordsOrWithOneIsCleanedToo)
{
    int calls = 0;
    const auto count = [&calls](Dict& d) {
        ++calls;
        cleanAllQuit(d);
    };
    cleanWhereNeeded({}, holdsQuitCleanedKey, count);
    cleanWhereNeeded({Value(1), Value(QStringLiteral("x"))}, holdsQuitCleanedKey, count);
    EXPECT_EQ(calls, 0);
    const Dict one{{KEY("Changed"), true}, {KEY("Name"), QStringLiteral("a")}};
    cleanWhereNeeded({Value(2), Value(one)}, holdsQuitCleanedKey, count);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(one.contains(KEY("Changed")));
}
