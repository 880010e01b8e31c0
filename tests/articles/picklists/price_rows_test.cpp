/*
 * Tests the sale price rows of an article: filling them up to the fixed levels, converting between
 * net and gross, working out prices from margins, and choosing whom a row applies to. The tests
 * take a row out of the article as a dict, hand it with its index to a setter, and read the result
 * from the row or the article. The rows must exist before one is taken out, so padPriceRows or
 * setRows comes first.
 */
#include "articles/ArticlesFixture.h"
#include "articles/functions/PriceRows.h"
#include "articles/picklists/ArrayOf.h"
#include "articles/picklists/PriceRowCells.h"
#include "articles/picklists/PriceRowChoices.h"

#include <gtest/gtest.h>

namespace {
class PriceRowsTest : public ArticlesFixture {
protected:
    Dict rowOf(const Dict& article, int r) { return arrayOf(article, KEY("VkArray")).at(r).toDict(); }
};
} // namespace

TEST_F(PriceRowsTest, RowsArePaddedToTheFiveLevelsAndNamed)
{
    Dict a = article(QStringLiteral("Tinte"));
    // The second value is the quantity threshold in hundredths: 1000 is shown as "10". The two
    // rows still missing are added by the padding.
    setRows(a, {vkRow(1000), vkRow(900, 1000), vkRow(800, 5000)});
    padPriceRows(a);
    ASSERT_EQ(arrayOf(a, KEY("VkArray")).size(), 5);
    EXPECT_EQ(priceRowText(a, 3, PriceRowColumn::Name), QStringLiteral("VK 4"));
    EXPECT_EQ(priceRowText(a, 4, PriceRowColumn::Name), QStringLiteral("VK 5"));
    EXPECT_EQ(priceRowText(a, 0, PriceRowColumn::Anzahl), QString()) << "row 0 has no threshold";
    EXPECT_EQ(priceRowText(a, 1, PriceRowColumn::Anzahl), QStringLiteral("10"));
    Dict r0 = rowOf(a, 0);
    EXPECT_FALSE(setPriceRowValue(a, r0, 0, QStringLiteral("Anzahl"), QStringLiteral("5")));
}

TEST_F(PriceRowsTest, NetAndGrossCellsConvertWithTheArticlesRate)
{
    Dict gross = article(QStringLiteral("Brutto-Artikel"));  // slot 2, 19 %
    padPriceRows(gross);
    Dict r = rowOf(gross, 0);
    // Without the Netto flag the stored price is gross, so the net entry is converted: 11.90 *
    // 1.19 = 14.161, kept as 1416 cents.
    ASSERT_TRUE(setPriceRowValue(gross, r, 0, QStringLiteral("Netto"), QStringLiteral("11,90")));
    EXPECT_EQ(dicMoney(r, KEY("ArtklPreis")), 1416);
    EXPECT_EQ(priceRowText(gross, 0, PriceRowColumn::Brutto), QStringLiteral("14,16"));

    Dict net = article(QStringLiteral("Netto-Artikel"));
    dicSetBool(net, KEY("Netto"), true);
    padPriceRows(net);
    Dict n = rowOf(net, 0);
    // Here the stored price is net, so the gross entry is divided: 119 / 1.19 = 100.00, or 10000
    // cents.
    ASSERT_TRUE(setPriceRowValue(net, n, 0, QStringLiteral("Brutto"), QStringLiteral("119")));
    EXPECT_EQ(dicMoney(n, KEY("ArtklPreis")), 10000);
    ASSERT_TRUE(setPriceRowValue(net, n, 0, QStringLiteral("ArtklVkRabatt"), QStringLiteral("2,5")));
    EXPECT_DOUBLE_EQ(dicDouble(n, KEY("ArtklVkRabatt")), 2.5);
}

TEST_F(PriceRowsTest, MarginsAreExactInCents)
{
    Dict a = article(QStringLiteral("Papier"));
    // With a net article the stored price can be compared with the expected net directly, with no
    // tax in between.
    dicSetBool(a, KEY("Netto"), true);
    padPriceRows(a);
    // As a share of the sale price, the net is purchase / (1 - percent): 300 / 0.75 = 400. As a
    // markup it is purchase * (1 + percent): 100 * 1.295 = 129.5, cut to 129.
    struct Case {
        int64_t purchase, percent;  // cents, hundredths of a percent
        bool onPurchase;
        int64_t net;
    } cases[] = {
        {300, 2500, false, 400},  // 25 % of the sale price
        {100, 6000, false, 250},  // not 2.49
        {100, 2900, true, 129},   // a markup, not 1.28
        {100, 2950, true, 129},   // cut to whole cents, as in the edit dialog
        {1999, 3333, false, 2998},
    };
    for (const Case& c : cases) {
        setArtklEk(a, 0, 0, c.purchase);
        prefSetBool(KEY("GewinnProzAufEK"), c.onPurchase);
        Dict r = rowOf(a, 0);
        // Set to the opposite of the expected result, so the check passes only if the setter
        // writes the flag even when nothing was cut.
        bool cut = true;
        setPriceRowMarginPercent(a, r, 0, c.percent, &cut);
        EXPECT_FALSE(cut);
        EXPECT_EQ(dicMoney(r, KEY("ArtklPreis")), c.net) << c.purchase << " " << c.percent;
        const PriceMargin m = priceRowMargin(a, 0);
        EXPECT_EQ(m.purchase, c.purchase);
        EXPECT_EQ(m.amount, c.net - c.purchase);
    }
    prefSetBool(KEY("GewinnProzAufEK"), false);
    setArtklEk(a, 0, 0, 100);
    Dict r = rowOf(a, 0);
    bool cut = false;
    // A full 100 % would divide by zero. With 99.99 % the price is 100 / 0.0001 = 1000000 cents.
    setPriceRowMarginPercent(a, r, 0, 10000, &cut);
    EXPECT_TRUE(cut) << "100 % of the sale price is cut to 99.99 %";
    EXPECT_EQ(dicMoney(r, KEY("ArtklPreis")), 1000000);
    setPriceRowMarginAmount(a, r, 0, 55);
    EXPECT_EQ(dicMoney(r, KEY("ArtklPreis")), 155);
    EXPECT_EQ(priceRowMargin(a, 0).percent, 3548);  // 55 of 155
}

TEST_F(PriceRowsTest, ChoicesNameCustomersAndGroupsByLink)
{
    Dict anna = add(QStringLiteral("Anna Berg")), otto = add(QStringLiteral("Otto Klein"));
    Dict a = article(QStringLiteral("Tinte"));
    // Rows 0 to 4 are the general levels; the row at index 5 belongs to Otto.
    setRows(a, {vkRow(1000), vkRow(0), vkRow(0), vkRow(0), vkRow(0), vkRow(800, 0, linkOf(otto))});
    // Otto is not shown in the person list: he still appears, at the top.
    const std::vector<PriceChoice> ch = priceRowChoices(*pers, arrayOf(a, KEY("VkArray")), {linkOf(anna)});
    ASSERT_GE(ch.size(), 4u);
    EXPECT_EQ(ch[0].title, QStringLiteral("Allgemein"));
    EXPECT_EQ(ch[0].id, 0);
    EXPECT_EQ(ch[1].title, QStringLiteral("Otto Klein"));
    EXPECT_EQ(ch[1].id, linkOf(otto));
    EXPECT_FALSE(ch[2].id) << "separators choose nothing";
    const Dict group = pers->groups().dict(0);
    const int g = priceChoiceIndex(ch, PRICE_GROUP_OFF + linkOf(group));
    // Index 0 is also the answer for an unknown id, so only a higher index proves that the group
    // was found.
    ASSERT_GT(g, 0);
    EXPECT_EQ(ch[size_t(g)].title, dicString(group, KEY("Name")));
    EXPECT_EQ(ch.back().id, linkOf(anna));
    EXPECT_EQ(priceChoiceIndex(ch, 424242), 0) << "an id nobody has shows as general";

    Dict level = rowOf(a, 2), own = rowOf(a, 5);
    // A level row takes no customer: the call returns true and stores nothing. For row 5 it
    // returns false, and the id is stored, or removed when it is 0.
    EXPECT_TRUE(setPriceRowCustomer(level, 2, linkOf(anna)));
    EXPECT_FALSE(level.contains(KEY("ArtklVkKundenID")));
    EXPECT_FALSE(setPriceRowCustomer(own, 5, PRICE_GROUP_OFF + linkOf(group)));
    EXPECT_EQ(dicLong(own, KEY("ArtklVkKundenID")), PRICE_GROUP_OFF + linkOf(group));
    EXPECT_FALSE(setPriceRowCustomer(own, 5, 0));
    EXPECT_FALSE(own.contains(KEY("ArtklVkKundenID"))) << "a row can become general again";
}
