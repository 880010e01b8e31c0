#include "articles/ArticlesFixture.h"
#include "articles/functions/BundleSum.h"
#include "articles/functions/PriceRows.h"

#include <gtest/gtest.h>

// A bundle of 2,5 × a gross article (10,00 at 19 %, purchase 4,00, 0,4 kg)
// and 1 × a net article (5,00 at 7 %, purchase 3,00, 1,5 kg, no discount)
// whose member row fixes 10,00 net per unit; a third member is gone.
class BundleSum : public ArticlesFixture {
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        gross = article("Brutto-Mitglied");
        dicSetBool(gross, KEY("Euro"), true);
        setRows(gross, {vkRow(1000)});
        setArtklEk(gross, 0, 0, 400);
        dicSetDouble(gross, KEY("Gewicht"), 0.4);
        net = article("Netto-Mitglied");
        dicSetBool(net, KEY("Euro"), true);
        dicSetBool(net, KEY("Netto"), true);
        dicSetBool(net, KEY("NoRabatt"), true);
        dicSetLong(net, KEY("MwstIdx"), 1);
        setRows(net, {vkRow(500)});
        setArtklEk(net, 0, 0, 300);
        dicSetDouble(net, KEY("Gewicht"), 1.5);
        bundle = article("Bundle");
        dicSetBool(bundle, KEY("Euro"), true);
        Value fixed = member(net, 100);
        setLong(fixed, KEY("ArtklVK"), 1000);
        Value gone = member(net, 100);
        setLong(gone, KEY("ArtklLink"), 0x7777);
        bundle.set(KEY("ArtklBundleArray"), Value(Array{member(gross, 250), fixed, gone}));
    }
    int64_t sum(bool net, double discount = 0, bool store = false, bool euro = true)
    {
        return calcBundleSum(*arts, bundle, &purchase, &weight, euro, net, discount, 0, store);
    }
    Dict gross, net, bundle;
    int64_t purchase = -1;
    double weight = -1;
};

TEST_F(BundleSum, MembersSumOnBothSides)
{
    // Gross: 2,5 × 10,00 = 25,00, plus 10,00 net + 7 % = 10,70.
    EXPECT_EQ(sum(false), 3570);
    // Purchase: 4,00 × 2,5 + 3,00 × 1; weight 2,5 × 0,4 + 1,5.
    EXPECT_EQ(purchase, 1300);
    EXPECT_DOUBLE_EQ(weight, 2.5);
    // Net: 10,00 → 8,40 (1000 × 10000 / 11900 = 840,34), × 2,5 = 21,00, plus 10,00.
    EXPECT_EQ(sum(true), 3100);
    // 10 % off the first member only: 25,00 → 22,50.
    EXPECT_EQ(sum(false, 10.0), 3320);
}

TEST_F(BundleSum, FixedMemberPriceCountsItsQuantityOnce)
{
    Dict fixed = dicArray(bundle, KEY("ArtklBundleArray")).at(1).toDict();
    dicSetLong(fixed, KEY("ArtklAnzahl"), 250);
    // 10,00 net per unit × 2,5 = 25,00 net, 26,75 gross.
    EXPECT_EQ(sum(true), 2100 + 2500);
    EXPECT_EQ(sum(false), 2500 + 2675);
    // In the other currency (10,00 € × 1,95583 = 19,56 per unit, × 2,5 = 48,90): the fixed price is converted too.
    prefSetDouble(KEY("EuroFaktor"), 1.95583);
    EXPECT_EQ(sum(true, 0, false, false), 4107 + 4890);
}

TEST_F(BundleSum, StoringFixesUnitPricesThatStayPut)
{
    // The unit prices stored: 8,40 net for the gross member, 5,00 for the net one.
    EXPECT_EQ(sum(false, 0, true), 2499 + 535);
    const Array members = dicArray(bundle, KEY("ArtklBundleArray"));
    EXPECT_EQ(dicLong(members.at(0).toDict(), KEY("ArtklVK")), 840);
    EXPECT_EQ(dicLong(members.at(1).toDict(), KEY("ArtklVK")), 500);
    // Again and again the same: 8,40 × 2,5 = 21,00 net, + 19 % = 24,99; 5,00 + 7 % = 5,35.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sum(false, 0, true), 3034);
    EXPECT_EQ(sum(false), 3034);
}

TEST_F(BundleSum, PriceUnitOfTheBundleScalesEveryMember)
{
    dicSetLong(bundle, KEY("Preiseinheit"), 10);
    EXPECT_EQ(sum(false), 35700);
    EXPECT_EQ(calcBundleSum(*arts, article("Kein Bundle"), &purchase, &weight, true, false), 0);
    EXPECT_EQ(purchase, 0);
    EXPECT_EQ(weight, 0.0);
}
