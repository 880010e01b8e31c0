/*
 * Checks how records and groups are tied together by the Links in a record's GroupIdxSet: sort
 * words, membership, member counts and the joined names of linked records. Groups and records are
 * both Arrays of Dicts. A test changes a Dict through at(i).toDict() and the change shows in the
 * Array. calcGroupMemberAnz hands its result back the same way, under Member in each group, so the
 * tests read the groups again after the call.
 */
#include "framework/store/Groups.h"
#include "core/access/RecordAccess.h"
#include "core/ui/Colors.h"
#include "framework/StoreFixture.h"

#include <gtest/gtest.h>

using GroupsTest = StoreFixture;

namespace {
Array groupsWithLinks(std::initializer_list<int64_t> links) { return recordsWithLinks(links); }
}

TEST_F(GroupsTest, GroupSortWordsFromTheGroupPositions)
{
    // Groups at positions 0..5 with Links 10..15.
    Array groups = groupsWithLinks({10, 11, 12, 13, 14, 15});
    // The lowest position goes in plus 1 from bit 50 up; the others follow ascending and unchanged
    // at bits 40, 30, 20, 10 and 0. The extra 1 keeps a record that is just in the group at
    // position 0 (1 << 50) apart from one in no group (0).
    struct Case {
        IndexSet links;
        int64_t expected;
    };
    const Case cases[] = {
        {IndexSet{}, 0},
        {IndexSet{14, 11}, (int64_t(1 + 1) << 50) | (int64_t(4) << 40)},  // positions 4 and 1
        {IndexSet{10}, int64_t(1) << 50},
        {IndexSet{99}, 0},                                                  // a group not listed
        {IndexSet{10, 11, 12, 13, 14, 15},
         (int64_t(1) << 50) | (int64_t(1) << 40) | (int64_t(2) << 30) | (int64_t(3) << 20) | (int64_t(4) << 10) | 5},
    };
    for (const Case& c : cases) EXPECT_EQ(calcGroupSortWords(groups, c.links), c.expected);
}

TEST_F(GroupsTest, MembershipIgnoresIndexZero)
{
    Dict r;
    r.set(KEY("GroupIdxSet"), Value(IndexSet{0, 5}));
    EXPECT_TRUE(dicInGroup(r, 5));
    EXPECT_FALSE(dicInGroup(r, 6));
    EXPECT_FALSE(dicInGroup(Dict(), 5));
    // Both sets hold 0 and nothing else in common, which is no match; in the next line the shared
    // 7 is one.
    EXPECT_FALSE(indexSetsIntersect(IndexSet{0, 1}, IndexSet{0, 2}));
    EXPECT_TRUE(indexSetsIntersect(IndexSet{0, 1, 7}, IndexSet{3, 7}));
    EXPECT_FALSE(indexSetsIntersect(IndexSet{}, IndexSet{1}));
}

TEST_F(GroupsTest, MemberCountsLeaveOutDeletedRecords)
{
    Array groups = groupsWithLinks({1, 2});
    // A count from before has to be replaced, not added to: the group ends at 1, not at 43.
    groups.at(1).toDict().set(KEY("Member"), Value::int64(42));
    Array records;
    for (auto [set, deleted] : {std::pair{IndexSet{1}, false}, {IndexSet{1, 2}, false}, {IndexSet{2}, true}}) {
        Dict d;
        d.set(KEY("GroupIdxSet"), Value(set));
        if (deleted) d.set(KEY("Deleted"), Value(true));
        records.append(Value(d));
    }
    calcGroupMemberAnz(records, groups, KEY("GroupIdxSet"), QStringLiteral("Person"));
    EXPECT_EQ(dicLong(groups.at(0).toDict(), KEY("Member")), 2);
    EXPECT_EQ(dicLong(groups.at(1).toDict(), KEY("Member")), 1);
}

// A set's ranges are matched against the groups: a range of billions of Links
// (a damaged or hostile file) counts like any other and costs no memory.
TEST_F(GroupsTest, MemberCountsMatchWideRangesWithoutWalkingThem)
{
    Array groups = groupsWithLinks({3, 7, 1ull << 40});
    struct Case {
        uint64_t first, count;
    };
    // The fourth range ends at 2^64 - 2, so first + count just stays within 64 bits.
    const Case sets[] = {{0, uint64_t(1) << 62}, {4, 4}, {1ull << 40, 1}, {8, ~uint64_t(0) - 8}, {2, 2}};
    Array records;
    for (const Case& c : sets) {
        IndexSet links;
        links.addRange(c.first, c.count);
        Dict d;
        d.set(KEY("GroupIdxSet"), Value(links));
        records.append(Value(d));
    }
    calcGroupMemberAnz(records, groups, KEY("GroupIdxSet"), QStringLiteral("Person"));
    EXPECT_EQ(dicLong(groups.at(0).toDict(), KEY("Member")), 2);  // the whole range and 2..3
    EXPECT_EQ(dicLong(groups.at(1).toDict(), KEY("Member")), 2);  // the whole range and 4..7
    EXPECT_EQ(dicLong(groups.at(2).toDict(), KEY("Member")), 3);  // the whole range, itself, 8..
}

TEST_F(GroupsTest, LinkedNamesTakeTheLiveNamedRecordsOfTheSet)
{
    // Just the first and the last record reach the text: the second is deleted, the third has no
    // Name and the fourth carries NoSync.
    Array records = recordsWithLinks({1, 2, 3, 4, 5});
    records.at(0).toDict().set(KEY("Name"), Value(QStringLiteral("Anna")));
    records.at(1).toDict().set(KEY("Deleted"), Value(true));
    records.at(2).toDict().remove(KEY("Name"));
    records.at(3).toDict().set(KEY("NoSync"), Value(true));
    records.at(4).toDict().set(KEY("Name"), Value(QStringLiteral("Bernhard")));
    records.at(4).toDict().set(KEY("Color"), Value(Color{1, 0, 0, 1}));
    const IndexSet all{1, 2, 3, 4, 5};
    RichText t = linkedNamesText(Value(records), all, 100, 0);
    EXPECT_EQ(t.text(), QStringLiteral("Anna, Bernhard"));
    ASSERT_FALSE(t.runs().empty());
    // A record's Color goes to the run of its own name, and Bernhard comes last.
    EXPECT_EQ(t.runs().back().attributes.value(richTextColorKey()).toColor(), (Color{1, 0, 0, 1}));
    // The third argument caps each name by itself, not the whole text.
    EXPECT_EQ(linkedNamesText(Value(records), all, 3, 0).text(), QStringLiteral("Ann, Ber"));
    // With a width: 5 Links share 30 characters, so each name gets 30 / 5 - 2 = 4.
    EXPECT_EQ(linkedNamesText(Value(records), all, 100, 30).text(), QStringLiteral("Anna, Bern"));
    // With a width given, an empty set would make the share 30 / 0, so it has to come out empty
    // without that division.
    EXPECT_TRUE(linkedNamesText(Value(records), IndexSet{}, 100, 30).isEmpty());
    EXPECT_TRUE(linkedNamesText(Value(), all, 100, 0).isEmpty());
}
