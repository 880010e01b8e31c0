/*
 * Checks which price row a sale takes and how its price becomes net or gross, a line amount or an
 * amount in another currency. SetUp stores one article whose rows cover the price levels, a
 * customer's own prices and two groups, plus customers who reach different rules. Further articles
 * cover net storage, price units and missing rows. The last test turns to the functions that read
 * and write price rows, supplier prices and info texts.
 */
#include "articles/ArticlesFixture.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/SalePrice.h"

#include <gtest/gtest.h>

// Every figure below is worked out by hand: gross prices at 19 % (slot 2),
// net = gross × 10000 / 11900 and gross = net + net × rate / 10000, each
// rounded half away from zero; line amounts = price × line quantity / 100 per
// price unit, rounded once by the sign of the product.
class SalePrice : public ArticlesFixture {
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        prefSetDouble(KEY("EuroFaktor"), 1.95583);
        own = add("Kunde mit eigenen Preisen");
        grouped = add("Kunde in Gruppe 3");
        grouped.set(KEY("GroupIdxSet"), Value(IndexSet{3}));
        freeGroup = add("Kunde in Gruppe 4");
        freeGroup.set(KEY("GroupIdxSet"), Value(IndexSet{4}));
        level3 = add("Kunde mit Preisstufe 3");
        dicSetLong(level3, KEY("Fixpreis"), 3);
        level4 = add("Kunde mit leerer Preisstufe 4");
        dicSetLong(level4, KEY("Fixpreis"), 4);
        level3InGroup = add("Preisstufe 3 und Gruppe 3");
        dicSetLong(level3InGroup, KEY("Fixpreis"), 3);
        level3InGroup.set(KEY("GroupIdxSet"), Value(IndexSet{3}));

        // VK1 10,00; VK2 9,00 from 10; VK3 8,50 from 50; VK4 empty; VK5 7,00 from 100 units;
        // the own customer 8,00 (5 % discount) and 7,50 from 20 units; group 3 8,80 and
        // 8,70, both from 0; group 4 free.
        a = article("Scheibe");
        dicSetBool(a, KEY("Euro"), true);
        const Link c = linkOf(own);
        // The first five rows are the price levels by position, so the empty VK4 must stay as a
        // placeholder or VK5 would move into its place. Rows for customers and groups follow from
        // index 5. Thresholds are in hundredths: 1000 is 10 units.
        setRows(a, {vkRow(1000), vkRow(900, 1000), vkRow(850, 5000), vkRow(0), vkRow(700, 10000),
                    vkRow(800, 0, c, 5.0), vkRow(750, 2000, c), vkRow(880, 0, PRICE_GROUP_OFF + 3),
                    vkRow(870, 0, PRICE_GROUP_OFF + 3), vkRow(0, 0, PRICE_GROUP_OFF + 4)});
    }
    Dict own, grouped, freeGroup, level3, level4, level3InGroup, a;
};

// Own rows and group rows win over the general scale, and group rows also over a fixed level. A
// customer with own rows is not given a cheaper general price: 200 units still cost 7,50, though
// VK5 offers 7,00.
TEST_F(SalePrice, RowChoiceTable)
{
    struct Case {
        const char* what;
        int64_t quantity;
        Dict* customer;
        int64_t cents;
        double discount;  // -1: none handed out
    } cases[] = {
        {"one unit, nobody: VK1", 100, nullptr, 1000, -1},
        {"just below the VK2 threshold", 999, nullptr, 1000, -1},
        {"at the VK2 threshold", 1000, nullptr, 900, -1},
        {"VK3 from 50 units", 6000, nullptr, 850, -1},
        {"VK4 without price is skipped, VK5 from 100", 20000, nullptr, 700, -1},
        {"a credit quantity chooses by its size", -1000, nullptr, 900, -1},
        {"own row with its discount", 100, &own, 800, 5.0},
        {"own row of the higher threshold", 2500, &own, 750, -1},
        {"own rows win over the scale", 20000, &own, 750, -1},
        {"equal group thresholds: the later row", 100, &grouped, 870, -1},
        {"a group row of price 0 is a price", 100, &freeGroup, 0, -1},
        {"fixed level 3 whatever its threshold", 100, &level3, 850, -1},
        {"an empty fixed level falls back to the scale", 1000, &level4, 900, -1},
        {"group rows come before the fixed level", 100, &level3InGroup, 870, -1},
    };
    for (const Case& c : cases) {
        // Starting from -1 tells a row that hands out no discount from one that writes a value;
        // calcArtklVk must leave the variable alone when the chosen row has none.
        double discount = -1;
        const Link customer = c.customer ? linkOf(*c.customer) : 0;
        EXPECT_EQ(calcArtklVk(a, c.quantity, true, noQuantity, ownVatRate, customer, false, &discount), c.cents) << c.what;
        EXPECT_EQ(discount, c.discount) << c.what;
    }
    // A Link that names nobody, and -1, are no customer.
    EXPECT_EQ(calcArtklVk(a, 100, true, noQuantity, ownVatRate, 0x7777), 1000);
    EXPECT_EQ(calcArtklVk(a, 100, true, noQuantity, ownVatRate, -1), 1000);
}

TEST_F(SalePrice, EqualOwnThresholdsTakeTheFirstRow)
{
    const Link c = linkOf(own);
    // Both own rows start at 0 and the first wins, unlike group rows, where the later of two equal
    // ones does. The four empty rows fill the price levels so that the own rows start at index 5.
    setRows(a, {vkRow(1000), vkRow(0), vkRow(0), vkRow(0), vkRow(0), vkRow(610, 0, c), vkRow(620, 0, c)});
    EXPECT_EQ(calcArtklVk(a, 100, true, noQuantity, ownVatRate, c), 610);
}

TEST_F(SalePrice, RowsNoCustomerRuleReachesAreNotRead)
{
    // Rows of a Link that names nobody in the person list.
    const Link gone = 0x7777;
    setRows(a, {vkRow(1000), vkRow(0), vkRow(0), vkRow(0), vkRow(0), vkRow(500, 0, gone)});
    // The row matches the Link passed in, yet VK1 is charged, because a Link without a person
    // counts as no customer.
    EXPECT_EQ(calcArtklVk(a, 100, true, noQuantity, ownVatRate, gone), 1000);
    // A group row among the price levels is no group price, and no general one.
    setRows(a, {vkRow(1000), vkRow(600, 0, PRICE_GROUP_OFF + 3), vkRow(0), vkRow(0), vkRow(0)});
    // The group row stands in the place of VK2 with threshold 0. Were it read as a group price or
    // as part of the scale, one unit would cost 6,00.
    EXPECT_EQ(calcArtklVk(a, 100, true, noQuantity, ownVatRate, linkOf(grouped)), 1000);
    EXPECT_EQ(calcArtklVk(a, 100, true), 1000);
}

TEST_F(SalePrice, FixedLevelPastTheRowsIsNotRead)
{
    // Two rows, the last with a discount; level 5 lies past them.
    Dict b = article("Zwei Zeilen");
    dicSetBool(b, KEY("Euro"), true);
    setRows(b, {vkRow(1200), vkRow(1100, 1000, 0, 3.0)});
    Dict five = add("Preisstufe 5");
    dicSetLong(five, KEY("Fixpreis"), 5);
    double discount = -1;
    // Level 5 is index 4, past the two rows. Taking the last row instead would give 1100 and a
    // discount of 3,0; the scale gives 1200 and leaves discount untouched.
    EXPECT_EQ(calcArtklVk(b, 100, true, noQuantity, ownVatRate, linkOf(five), false, &discount), 1200);
    EXPECT_EQ(discount, -1);
    // An article without rows costs nothing and hands out nothing.
    Dict none = article("Ohne Preise");
    EXPECT_EQ(calcArtklVk(none, 100, true, noQuantity, ownVatRate, linkOf(five), false, &discount), 0);
    EXPECT_EQ(discount, -1);
}

// A rate of 0 has two meanings here: for a gross article asked for net it is replaced by the
// article's own rate, for a net article asked for gross it adds nothing. ownVatRate takes the rate
// from the article on both sides.
TEST_F(SalePrice, NetAndGross)
{
    Dict net = article("Netto gespeichert");
    dicSetBool(net, KEY("Netto"), true);
    dicSetBool(net, KEY("Euro"), true);
    dicSetLong(net, KEY("MwstIdx"), 1);  // 7 %
    setRows(net, {vkRow(1000)});
    struct Case {
        const char* what;
        Dict* article;
        int64_t rate;
        bool wantNet;
        int64_t cents;
    } cases[] = {
        {"gross article, gross", &a, ownVatRate, false, 1000},
        {"gross article, net: 1000 × 10000 / 11900 = 840,34", &a, ownVatRate, true, 840},
        {"rate 0 asked for net takes the article's own", &a, 0, true, 840},
        {"7 % given: 1000 × 10000 / 10700 = 934,58", &a, 700, true, 935},
        {"net article, net", &net, ownVatRate, true, 1000},
        {"net article, gross: 1000 + 70", &net, ownVatRate, false, 1070},
        {"net article, gross at rate 0 given stays", &net, 0, false, 1000},
        {"net article, gross at 19 % given: 1000 + 190", &net, 1900, false, 1190},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calcArtklVk(*c.article, 100, true, noQuantity, c.rate, 0, c.wantNet), c.cents) << c.what;
    EXPECT_EQ(artklVkBrutto(0, net, true), 1070);
    EXPECT_EQ(artklVkNetto(0, net, true), 1000);
    EXPECT_EQ(artklVkNetto(0, a, true), 840);
    // The first argument is a row index and the row's threshold is ignored: index 4 is VK5,
    // returned although it applies to sales only from 100 units.
    EXPECT_EQ(artklVkBrutto(4, a, true), 700);
}

TEST_F(SalePrice, LineAmountsAndPriceUnits)
{
    Dict p = article("Kleinteil");
    dicSetBool(p, KEY("Euro"), true);
    setRows(p, {vkRow(199)});
    struct Case {
        const char* what;
        int64_t unit, lineQuantity, cents;
    } cases[] = {
        {"2,5 × 1,99 = 4,975", 0, 250, 498},
        {"a credit line mirrors it: -4,975", 0, -250, -498},
        {"price per 100: 1,99 × 2,5 / 100 = 0,04975", 100, 250, 5},
        {"price per 100 for 1000 units: 19,90", 100, 100000, 1990},
        {"per 10, a credit of 3 units: -0,597", 10, -300, -60},
        {"one unit of the line, the unit price", 0, 100, 199},
    };
    for (const Case& c : cases) {
        // A price unit of 0 counts as 1. The line quantity is passed twice: the second argument
        // picks the row, the fourth turns the unit price into an amount, such as 199 × 250 / 100 =
        // 497,5 → 498.
        dicSetLong(p, KEY("Preiseinheit"), c.unit);
        EXPECT_EQ(calcArtklVk(p, c.lineQuantity, true, c.lineQuantity), c.cents) << c.what;
    }
    // Rounded once: 0,03 per 2 units for 1,5 units is 0,0225, not 0,03.
    setRows(p, {vkRow(3)});
    dicSetLong(p, KEY("Preiseinheit"), 2);
    // 3 × 150 / 100 / 2 = 2,25 → 2. Rounding the amount before dividing by the price unit would
    // give 4,5 → 5, then 2,5 → 3.
    EXPECT_EQ(calcArtklVk(p, 150, true, 150), 2);
}

TEST_F(SalePrice, Currencies)
{
    Dict other = article("In Franken");
    // With Euro false the rows are in the other currency, so asking for euro divides by
    // EuroFaktor.
    dicSetBool(other, KEY("Euro"), false);
    setRows(other, {vkRow(1000)});
    // 1000 / 1,95583 = 511,29; 1000 × 1,95583 = 1955,83.
    EXPECT_EQ(calcArtklVk(other, 100, true), 511);
    EXPECT_EQ(calcArtklVk(other, 100, false), 1000);
    EXPECT_EQ(calcArtklVk(a, 100, false), 1956);
    // The line amount is formed in the article's currency, then converted: 2,5 × 10,00 = 25,00 → 48,90.
    EXPECT_EQ(calcArtklVk(a, 250, false, 250), 4890);
    EXPECT_EQ(artklVkBrutto(0, other, true), 511);
}

TEST_F(SalePrice, RowAccessorsPadAndRemove)
{
    Dict b = article("Zeilen");
    EXPECT_EQ(artklVk(b, 3), 0);
    setArtklVk(b, 3, 0);  // nothing to store
    EXPECT_FALSE(b.contains(KEY("VkArray")));
    // Writing index 3 of an article without rows pads the array, hence four rows. Setting the
    // price back to 0 later removes only its key: the row stays in place.
    setArtklVk(b, 3, 450);
    setArtklVkAnzahl(b, 3, 1200);
    EXPECT_EQ(artklVkCount(b), 4);
    EXPECT_EQ(artklVk(b, 3), 450);
    EXPECT_EQ(artklVkAnzahl(b, 3), 1200);
    setArtklVk(b, 3, 0);
    EXPECT_FALSE(dicArray(b, KEY("VkArray")).at(3).toDict().contains(KEY("ArtklPreis")));
    EXPECT_EQ(artklVk(b, -1), 0);
    EXPECT_EQ(artklVk(b, 99), 0);

    setArtklEk(b, 2, 1, 333);
    EXPECT_EQ(dicArray(b, KEY("ArtklLiefArray")).size(), 3);
    EXPECT_EQ(artklEk(b, 2, 1), 333);
    EXPECT_EQ(artklEk(b, 2, 5), 0);
    EXPECT_EQ(artklEk(b, 7, 0), 0);

    // Writing under 0 creates the first text, which 0 and its Link 1 then both reach. An unknown
    // Link such as 9 creates nothing, and an empty text removes the key.
    setArtklInfoText(b, 0, RichText(QStringLiteral("Erster Text")));
    EXPECT_EQ(artklInfoText(b, 0).text(), QStringLiteral("Erster Text"));
    EXPECT_EQ(artklInfoText(b, 1).text(), QStringLiteral("Erster Text"));  // the first has Link 1
    setArtklInfoText(b, 9, RichText(QStringLiteral("kein solcher")));
    EXPECT_TRUE(artklInfoText(b, 9).isEmpty());
    setArtklInfoText(b, 1, RichText());
    EXPECT_FALSE(dicArray(b, KEY("ArtklTextArray")).at(0).toDict().contains(KEY("ArtklTextText")));
}
