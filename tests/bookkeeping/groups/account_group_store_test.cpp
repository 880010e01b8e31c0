/*
 * Checks how the account group store finds, sorts, stamps, moves and deletes its groups. The tests
 * address a group either by its index in the table or by its link: sorting and moving change the
 * index, while the link stays with the group.
 */
#include "bookkeeping/BooksFixture.h"

#include <gtest/gtest.h>

class AccountGroupStoreTest : public BooksFixture {};

TEST_F(AccountGroupStoreTest, LinkZeroGivesTheFirstGroupAndUnknownLinksTheCallersDefault)
{
    addGruppe(5, 1, 10);
    EXPECT_EQ(gruppen().findGruppeByLink(5, -1), 0);
    EXPECT_EQ(gruppen().findGruppeByLink(0, -1), 0);
    EXPECT_EQ(gruppen().findGruppeByLink(0, 3), 0);
    EXPECT_EQ(gruppen().findGruppeByLink(6, 3), 3);
    gruppen().deleteProfitEntry(0, true);
    EXPECT_EQ(gruppen().findGruppeByLink(5, -1), -1);  // deleted groups are not found
    g.debug = 1;
    // With debug on, a failed lookup also shows a message. It is announced first because it
    // appears during the lookup itself.
    prompts.expectMessage();
    EXPECT_EQ(gruppen().findGruppeByLink(6, -1), -1);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Kontengruppen-Link nicht gefunden"));
    g.debug = 0;
}

TEST_F(AccountGroupStoreTest, PositionOrderIsAscendingAfterAnyOtherSort)
{
    for (int link : {1, 2, 3}) addGruppe(link, 0, 10 * link);
    gruppen().record(0)->listPosition = 2;
    gruppen().record(1)->listPosition = 3;
    gruppen().record(2)->listPosition = 1;
    gruppen().table()->sortDirection = 0;  // descending for the groups
    gruppen().sortProfit(2);
    EXPECT_EQ(gruppen().record(0)->nr, 30);
    // Links 1, 2 and 3 hold positions 2, 3 and 1, so the order by position is 3, 1, 2. This sort
    // also has to undo the descending direction left by the one before.
    gruppen().sortProfit(12);
    EXPECT_EQ(gruppen().table()->sortDirection, 1);
    std::vector<int32_t> links;
    for (int i = 0; i < 3; ++i) links.push_back(gruppen().record(i)->p_link);
    EXPECT_EQ(links, (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(gruppen().findGruppeByLink(2, -1), 2);
}

TEST_F(AccountGroupStoreTest, AChangedGroupIsStampedForTheOtherMachines)
{
    const int i = gruppen().newProfitEntry(nullptr, nullptr, true);
    EXPECT_EQ(gruppen().record(i)->p_link, 1);
    EXPECT_EQ(gruppen().record(i)->listPosition, 0);
    changeFlags().clearAll();
    Dict d = gruppen().dict(i);
    // d shares its content with the stored group, so the stamp that markProfitChanged writes shows
    // up in d again.
    d.remove(KEY("ChangeTime"));
    gruppen().markProfitChanged(i);
    EXPECT_TRUE(dicBool(d, KEY("Changed")));
    EXPECT_TRUE(d.contains(KEY("ChangeTime")));
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Profit")));
}

TEST_F(AccountGroupStoreTest, MovingRenumbersAndNumbersAreFoundAmongTheLiveGroups)
{
    for (int link : {1, 2, 3}) addGruppe(link, 0, 7);
    gruppen().moveProfitEntry(2, 0);
    EXPECT_EQ(gruppen().record(0)->p_link, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gruppen().record(i)->listPosition, i + 1);
    gruppen().deleteProfitEntry(2, true);
    // Groups 0 and 1 are live and both have number 7; the later one is returned.
    EXPECT_EQ(gruppen().findProfitByNr(7, false, -1), 1);
    EXPECT_EQ(gruppen().findProfitByNr(8, false, -1), -1);
}
