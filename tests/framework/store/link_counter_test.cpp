/*
 * Checks how a Link is put together from a station and a 24-bit counter, and how calcNextListLink
 * hands out the next one for a list. The station comes from setStation, the counter from the
 * records passed in. Where a message is due, prompts.expectMessage() has to come before the call
 * that shows it.
 */
#include "framework/store/Link.h"
#include "framework/store/RecordLookup.h"
#include "framework/StoreFixture.h"

#include <gtest/gtest.h>

using LinkCounterTest = StoreFixture;

TEST_F(LinkCounterTest, LinksCarryTheStationInTheTopByte)
{
    EXPECT_EQ(makeLink(2, 1), 0x02000001);
    EXPECT_EQ(linkStation(0x02000001), 2);
    EXPECT_EQ(linkCounter(0x02000001), 1);
    EXPECT_EQ(linkText(0x1A2B), QStringLiteral("1A2B"));
    EXPECT_EQ(linkText(0x02000001), QStringLiteral("2000001"));
}

TEST_F(LinkCounterTest, FirstLinkOfAnEmptyListDependsOnTheStation)
{
    EXPECT_EQ(calcNextListLink(Array(), QStringLiteral("Test")), 1);
    setStation(2);
    EXPECT_EQ(calcNextListLink(Array(), QStringLiteral("Test")), 0x02000001);
}

TEST_F(LinkCounterTest, CounterIsTheHighestOfAllRecordsWithoutTheirStation)
{
    // Records of other stations count with their counter only; deleted ones count too.
    Array a = recordsWithLinks({0x03000007, 5, 0x01000002});
    Dict deleted = linkedRecord(9);
    deleted.set(KEY("Deleted"), Value(true));
    a.append(Value(deleted));
    setStation(1);
    // The counters are 7, 5, 2 and 9. The deleted record's 9 is the highest, so 10 (0x0A) follows,
    // under station 1.
    EXPECT_EQ(calcNextListLink(a, QStringLiteral("Test")), 0x0100000A);
}

TEST_F(LinkCounterTest, AboveTheWarningCounterEveryLinkComesWithTheMessage)
{
    prompts.expectMessage();
    EXPECT_EQ(calcNextListLink(recordsWithLinks({0xFF0001}), QStringLiteral("Test")), 0xFF0002);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Listbox-Zähler am Anschlag")));
    // At the warning counter itself nothing is said yet.
    EXPECT_EQ(calcNextListLink(recordsWithLinks({0xFF0000}), QStringLiteral("Test")), 0xFF0001);
}

TEST_F(LinkCounterTest, AFullListRefusesInsteadOfCarryingIntoTheStation)
{
    setStation(2);
    prompts.expectMessage();
    // One more than 0xFFFFFF is 0x1000000, which would turn station 2 into 3, so the answer is 0.
    EXPECT_EQ(calcNextListLink(recordsWithLinks({0x02FFFFFF}), QStringLiteral("Artikel")), 0);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„Artikel“ ist voll")));
    // The last counter itself is still given out.
    prompts.expectMessage();
    EXPECT_EQ(calcNextListLink(recordsWithLinks({0xFFFFFE}), QStringLiteral("Artikel")), 0x02FFFFFF);
}
