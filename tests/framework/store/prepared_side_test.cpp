/*
 * Checks that a DictStore which takes over what prepareDictSide worked out beforehand knows the
 * same of its records as one that reads them itself. The path is prepareDictSide on an Array, then
 * setData with the same records and the PreparedSide. setData clears its made flag, so each
 * further store needs a new preparing. Where the preparing refuses, or was done for other records,
 * setData still gets the PreparedSide and the store must come out right from the records alone.
 */
#include "framework/store/PreparedSide.h"
#include "core/access/RecordAccess.h"
#include "framework/StoreFixture.h"
#include "framework/store/DictStore.h"

#include <gtest/gtest.h>

using PreparedSideTest = StoreFixture;

namespace {
// A store that shows what it knows of each record.
class SeenStore : public DictStore {
public:
    using DictStore::DictStore;
    using DictStore::side;
};

// Everything compared between two stores. The defaulted == goes through all fields, the record
// nodes by address, so both stores must be given the very same records and not equal copies.
struct Known {
    std::vector<Link> links;
    std::vector<bool> deleted;
    std::vector<const DictNode*> records;
    std::vector<int> byLink;  // indexOfLink of every record's Link
    int64_t high = 0;
    int64_t counter = 0;  // the counter the store keeps in its root
    friend bool operator==(const Known&, const Known&) = default;
};

// Asks the store for each record in position order. byLink looks every Link up again, so it shows
// the first position for a Link and covers the index as well as the list.
Known knownOf(const SeenStore& s)
{
    Known k;
    for (int i = 0; i < s.count(); ++i) {
        k.links.push_back(s.linkAt(i));
        k.deleted.push_back(s.side().deleted(i));
        k.records.push_back(s.side().identity(i).dictNode());
        k.byLink.push_back(s.indexOfLink(s.linkAt(i)));
    }
    k.high = s.highWaterCounter();
    Dict root = s.root();
    k.counter = dicLong(dicDict(root, KEY("LinkCounters")), Key(s.moduleName()));
    return k;
}

// The store as it reads the records itself, and as it takes what was prepared for them.
std::pair<Known, Known> bothWays(const Array& records, int threads, bool* made)
{
    // Each store gets a root of its own, so that a counter kept by one can't reach the other and
    // make them look alike.
    SeenStore itself(QStringLiteral("Artikel"));
    itself.setRoot(Dict());
    itself.setData(records);
    PreparedSide prepared;
    *made = prepareDictSide(records, prepared, threads);
    SeenStore taking(QStringLiteral("Artikel"));
    taking.setRoot(Dict());
    taking.setData(records, &prepared);
    EXPECT_FALSE(prepared.made) << "taken once";
    return {knownOf(itself), knownOf(taking)};
}

Array manyRecords(int n)
{
    Array a;
    for (int i = 0; i < n; ++i) {
        // The counter i + 1 differs for every record, so no Link comes twice whatever the station,
        // and the preparing has no reason to refuse.
        Dict d = linkedRecord(makeLink(i % 3, i + 1));
        if (i % 7 == 0) d.set(KEY("Deleted"), Value(true));
        a.append(Value(d));
    }
    return a;
}
} // namespace

TEST_F(PreparedSideTest, AStoreTakingWhatWasPreparedKnowsItsRecordsAsIfItHadReadThem)
{
    // Neither this record nor the plain 42 below has a Link, and the preparing must still succeed:
    // a missing Link doesn't count as one that comes twice.
    Dict noLink;
    noLink.set(KEY("Name"), Value(QStringLiteral("ohne Link")));
    Dict deletedAsNumber = linkedRecord(0x0200'0031);
    deletedAsNumber.set(KEY("Deleted"), Value::int64(1));
    // A Link kept as a double is still a number and is prepared, unlike the text Link further
    // down.
    Dict linkAsDouble;
    linkAsDouble.set(KEY("Link"), Value(77.0));
    Dict notDeleted = linkedRecord(12);
    notDeleted.set(KEY("Deleted"), Value(false));
    Array mixed = recordsWithLinks({5, 9});
    for (const Dict& d : {noLink, deletedAsNumber, linkAsDouble, notDeleted}) mixed.append(Value(d));
    mixed.append(Value::int64(42));  // no dictionary: Link 0, not deleted
    struct Case {
        const char* what;
        Array records;
        int threads;
    };
    const Case cases[] = {
        {"empty", Array(), 0},
        {"Links given and missing, deletions, no dictionary", mixed, 0},
        {"many records on the machine's threads", manyRecords(120'000), 0},
        {"many records on one thread", manyRecords(60'000), 1},
        {"many records on more threads than ranges", manyRecords(30'000), 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool made = false;
        const auto [itself, taking] = bothWays(c.records, c.threads, &made);
        // Without this the comparison would prove little: had the preparing refused, both stores
        // would have read the records themselves.
        EXPECT_TRUE(made);
        EXPECT_EQ(taking, itself);
    }
}

TEST_F(PreparedSideTest, WhatWasPreparedForOtherRecordsIsNotTaken)
{
    const Array records = recordsWithLinks({1, 2, 3});
    PreparedSide prepared;
    ASSERT_TRUE(prepareDictSide(records, prepared));

    // Other records of the same count: the store reads them itself.
    SeenStore other(QStringLiteral("Person"));
    other.setData(recordsWithLinks({7, 8, 9}), &prepared);
    EXPECT_EQ(other.linkAt(0), 7);
    EXPECT_EQ(other.indexOfLink(9), 2);
    EXPECT_EQ(other.indexOfLink(1), -1);
    // Spent although nothing was taken from it, so the next part has to prepare again.
    EXPECT_FALSE(prepared.made);

    // A record added after the preparing.
    ASSERT_TRUE(prepareDictSide(records, prepared));
    Array grown = records;
    grown.append(Value(linkedRecord(4)));
    SeenStore added(QStringLiteral("Person"));
    added.setData(grown, &prepared);
    EXPECT_EQ(added.count(), 4);
    EXPECT_EQ(added.indexOfLink(4), 3);

    // A record replaced in place after the preparing.
    ASSERT_TRUE(prepareDictSide(records, prepared));
    Array replaced = records;
    // The count stays the same, so just the record itself can tell that the preparing no longer
    // fits.
    replaced.items()[1] = Value(linkedRecord(20));
    SeenStore swapped(QStringLiteral("Person"));
    swapped.setData(replaced, &prepared);
    EXPECT_EQ(swapped.indexOfLink(20), 1);
    EXPECT_EQ(swapped.indexOfLink(2), -1);
}

// A Link that is no number or that two records carry is not prepared: the
// store reads those records itself and says what it always says of them.
TEST_F(PreparedSideTest, RecordsTheStoreReportsAreLeftToIt)
{
    PreparedSide prepared;
    Array textLink = recordsWithLinks({1, 2});
    Dict odd;
    odd.set(KEY("Link"), Value(QStringLiteral("3")));
    textLink.append(Value(odd));
    EXPECT_FALSE(prepareDictSide(textLink, prepared));
    EXPECT_FALSE(prepared.made);
    SeenStore text(QStringLiteral("Artikel"));
    // Passing a PreparedSide that was not made is allowed. The text Link then reads as 0, and the
    // records around it are still found.
    text.setData(textLink, &prepared);
    EXPECT_EQ(text.linkAt(2), 0);
    EXPECT_EQ(text.indexOfLink(2), 1);

    g.master = 1;
    prompts.expectMessage();
    const Array twice = recordsWithLinks({4, 8, 4});
    EXPECT_FALSE(prepareDictSide(twice, prepared));
    SeenStore dup(QStringLiteral("Artikel"));
    dup.setData(twice, &prepared);
    // Two records carry 4, which counts as one duplicate; the lookup keeps the earlier position,
    // 0.
    EXPECT_EQ(dup.duplicateLinkCount(), 1);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("doppelte Links (0x4) in Artikel-Daten")));
    EXPECT_EQ(dup.indexOfLink(4), 0);
    g.master = 0;
}
