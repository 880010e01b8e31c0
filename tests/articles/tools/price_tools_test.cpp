/*
 * Checks the price tools, which change sale and purchase prices of several articles at once, set
 * prices for a customer or a group and add up the value of the stock. Amounts are whole cents, and
 * percentages and quantities are hundredths, so 1000 is 10 % and 300 is 3,00 units. The tools get
 * the store and a list of articles and return how many they changed, or a refusal text. They look
 * at the whole batch before writing, so a refusal leaves every article as it was. The tests build
 * articles with priced, call a tool and read the prices back from the same records.
 */
#include "articles/ArticlesFixture.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/tools/PriceTools.h"
#include "framework/list/ListState.h"

#include <gtest/gtest.h>

class PriceTools : public ArticlesFixture {
protected:
    // An article with gross levels (19 %), a net purchase price in row 0 of its one supplier entry and a stock.
    Dict priced(const QString& name, std::vector<int64_t> levels, int64_t ek = 0, int64_t stock = 0)
    {
        // Only what is given is written: a purchase price or stock of 0 makes no entry, and levels
        // left out get no row. Tests on missing prices depend on this.
        Dict a = article(name);
        for (size_t n = 0; n < levels.size(); ++n) setArtklVk(a, int64_t(n), levels[n]);
        if (ek != 0) setArtklEk(a, 0, 0, ek);
        if (stock != 0) dicSetLong(a, KEY("Bestand"), stock);
        return a;
    }
    // Gives five values in any case; a level without a row reads as 0, so rows that are missing
    // have to be checked with artklVkCount.
    static std::vector<int64_t> levels(const Dict& a)
    {
        std::vector<int64_t> out;
        for (int n = 0; n < 5; ++n) out.push_back(artklVk(a, n));
        return out;
    }
    bool changed(const Dict& a) const { return dicBool(a, KEY("Changed")); }
    // Takes away the marks left from building the articles, so that a mark seen later comes from
    // the tool. The loop's copies share their contents with the records.
    void unchange(std::initializer_list<Dict> as)
    {
        for (Dict a : as) a.remove(KEY("Changed"));
    }
};

TEST_F(PriceTools, APercentageAddsFiveThousandthsAndCutsTowardZero)
{
    // The percentage part gets half a cent added and is then cut toward zero. For 999 and 1000
    // that is 99,9 + 0,5 = 100,4, cut to 100, so 1099. For -1000 it is -99,9 + 0,5 = -99,4, cut to
    // -99, so 900. Reductions therefore lean toward the higher price.
    const struct {
        int64_t source, percent, result;
    } cases[] = {
        {999, 1000, 1099},   // +10 % of 9,99: 99,9 cents more
        {999, -1000, 900},   // -10 %: 99 cents less, so 9,00 and not 8,99
        {800, 2500, 1000},   // a markup of 25 % on 8,00
        {1, 5000, 2},        // half a cent up
        {1, -5000, 1},       // half a cent down is cut to nothing
        {12345, 0, 12345},
        {0, 1000, 0},
        {-1000, 1000, -1099},
    };
    for (const auto& c : cases) EXPECT_EQ(addPercent(c.source, c.percent), c.result) << c.source << " " << c.percent;
}

TEST_F(PriceTools, BulkChangeByPercentageFromEachBase)
{
    Dict a = priced("A", {1000, 900, 0, 0, 0}, 500);
    // Base 0: each level from itself; the purchase row from itself too.
    PriceChange c;
    c.percent = 1000;
    c.levels = {true, true, false, false, false};
    c.purchase = true;
    EXPECT_EQ(changePrices(arts->store(), {a}, c).changed, 1);
    // Levels without a price stay at 0, since each level is its own base here.
    EXPECT_EQ(levels(a), (std::vector<int64_t>{1100, 990, 0, 0, 0}));
    EXPECT_EQ(artklEk(a, 0, 0), 550);
    EXPECT_TRUE(changed(a));

    // Base 2: VK1 as it was before the change, also while VK1 itself changes.
    c = PriceChange();
    // The purchase price now stands at 5,50 and is not chosen this time, so it keeps that value
    // for the third part.
    c.basis = PriceChange::FromVk1;
    c.percent = -1000;
    // The third level had no price and still gets one, because VK1 is the base. Were VK1 read
    // after its own change, the second level would start at 991 and end at 893.
    c.levels = {true, true, true, false, false};
    changePrices(arts->store(), {a}, c);
    EXPECT_EQ(levels(a), (std::vector<int64_t>{991, 991, 991, 0, 0}));  // 1100 less 109 (cut from 109,5)

    // Base 1: the purchase price on the side of the sale prices (gross here: 5,50 net + 19 %).
    c = PriceChange();
    c.basis = PriceChange::FromPurchase;
    // 10000 is 100 %, so the base is doubled: 5,50 * 1,19 = 6,545 is rounded to 6,55 and gives
    // 13,10.
    c.percent = 10000;
    c.levels = {true, false, false, false, false};
    changePrices(arts->store(), {a}, c);
    EXPECT_EQ(artklVk(a, 0), 2 * 655);
    // With net sale prices the purchase price is used as it is, and 5,50 doubled is 11,00.
    dicSetBool(a, KEY("Netto"), true);
    changePrices(arts->store(), {a}, c);
    EXPECT_EQ(artklVk(a, 0), 1100);
}

TEST_F(PriceTools, BulkChangeByAmountRaisesOnlyPricesThatAreSet)
{
    Dict a = priced("A", {1000, 0, 700}, 400);
    dicSetLong(a, KEY("ArtklAktLiefPos"), 0);
    PriceChange c;
    c.byAmount = true;
    c.amount = 150;
    // All five levels are chosen, but the second is 0 and the last two have no row. Adding 1,50
    // there would turn a missing price into a real one.
    c.levels = {true, true, true, true, true};
    c.purchase = true;
    changePrices(arts->store(), {a}, c);
    EXPECT_EQ(levels(a), (std::vector<int64_t>{1150, 0, 850, 0, 0}));
    EXPECT_EQ(artklEk(a, 0, 0), 550);
    EXPECT_EQ(artklVkCount(a), 3) << "no rows made for levels without price";
}

TEST_F(PriceTools, EndDigitRoundingOfTheLevels)
{
    // Mode 0 goes up to the next price with these last digits, mode 2 goes down, and mode 1 takes
    // the nearer one. For 1234 and "99" the candidates are 1199, 35 away, and 1299, 65 away, so
    // the nearer is 1199. For 1260 they are 61 and 39 away, so it is 1299.
    const struct {
        int mode;
        const char* digits;
        int64_t price, result;
    } cases[] = {{0, "99", 1234, 1299}, {2, "99", 1234, 1199}, {1, "99", 1234, 1199}, {1, "99", 1260, 1299},
                 {0, "0", 1234, 1240},  {2, "000", 12345, 12000}};
    for (const auto& r : cases) {
        Dict a = priced("R", {r.price}, 100);
        // Neither a percentage nor an amount is set, so the change consists of the rounding alone.
        PriceChange c;
        c.levels = {true, false, false, false, false};
        c.purchase = true;
        c.round = true;
        c.roundMode = r.mode;
        c.endDigits = QString::fromLatin1(r.digits);
        EXPECT_TRUE(changePrices(arts->store(), {a}, c).refusal.isEmpty());
        EXPECT_EQ(artklVk(a, 0), r.result) << r.mode << " " << r.digits << " " << r.price;
        EXPECT_EQ(artklEk(a, 0, 0), 100) << "purchase prices are not rounded";
    }
    // The tags 0 to 5 each stand for some end digits; from 6 on the result is empty.
    for (int tag = 0; tag < 6; ++tag) EXPECT_FALSE(endDigitsOfTag(tag).isEmpty());
    EXPECT_EQ(endDigitsOfTag(3), QStringLiteral("99"));
    EXPECT_EQ(endDigitsOfTag(6), QString());
}

TEST_F(PriceTools, ABatchThatCannotBeDoneWholeChangesNothing)
{
    Dict a = priced("Schraube", {1000}, 300), b = priced("Mutter", {100}, 50);
    unchange({a, b});
    PriceChange c;
    c.byAmount = true;
    // Two Euro less is possible for the first article, 10,00 to 8,00, but not for the second at
    // 1,00. The possible one comes first to show that nothing is written before all are checked.
    c.amount = -200;
    c.levels = {true, false, false, false, false};
    ToolResult r = changePrices(arts->store(), {a, b}, c);
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(r.refusal, QStringLiteral("|Der Preis von \"Mutter\" würde negativ.|Es wurde kein Preis geändert."));
    EXPECT_EQ(artklVk(a, 0), 1000) << "the first article, which could have been changed, keeps its price";
    EXPECT_EQ(artklVk(b, 0), 100);
    EXPECT_FALSE(changed(a));

    // Rounding without end digits, or with others than digits, is refused before anything.
    c.amount = 100;
    c.round = true;
    for (const char* digits : {"", "9x"}) {
        c.endDigits = QString::fromLatin1(digits);
        r = changePrices(arts->store(), {a, b}, c);
        EXPECT_FALSE(r.refusal.isEmpty());
        EXPECT_EQ(artklVk(a, 0), 1000);
    }
    PriceChange plain;
    // Only the rounding flag is set here, with no digits given, which brings the text about the
    // missing digit.
    plain.round = true;
    EXPECT_EQ(changePrices(arts->store(), {a}, plain).refusal,
              QStringLiteral("|Es muß mindestens eine Ziffer|beim Runden eingetragen sein"));
}

TEST_F(PriceTools, MarkupFromThePurchasePrice)
{
    Dict net = priced("Netto", {1, 2, 3, 4, 5}, 800);
    dicSetBool(net, KEY("Netto"), true);
    Dict gross = priced("Brutto", {1, 2, 3, 4, 5}, 800);
    Dict none = priced("Ohne EK", {1, 2, 3, 4, 5});
    // An empty markup leaves its level alone, while 0 sets the level to the purchase price itself,
    // as the third level shows.
    const std::array<std::optional<int64_t>, 5> markups{2500, std::nullopt, 0, -1000, std::nullopt};
    EXPECT_EQ(markupPrices(arts->store(), {net, gross, none}, markups).changed, 2);
    EXPECT_EQ(levels(net), (std::vector<int64_t>{1000, 2, 800, 721, 5}));  // 800 less 79 (cut from 79,5)
    // 8,00 net is 9,52 gross.
    EXPECT_EQ(levels(gross), (std::vector<int64_t>{1190, 2, 952, 858, 5}));
    EXPECT_EQ(levels(none), (std::vector<int64_t>{1, 2, 3, 4, 5})) << "no purchase price, no new prices";
    // A markup that makes a price negative changes no article.
    const std::array<std::optional<int64_t>, 5> down{-20000, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_FALSE(markupPrices(arts->store(), {gross, net}, down).refusal.isEmpty());
    EXPECT_EQ(artklVk(gross, 0), 1190);
}

TEST_F(PriceTools, IndividualPricesGoAfterTheFiveLevelsAndAreUpdatedInPlace)
{
    Dict a = priced("A", {1000, 900});
    Dict b = priced("B", {1999, 1800, 1700, 1600, 1500});
    const Link customer = 0x10005;
    // The level is counted from 0, so 1 is VK2, and 1000 is a discount of 10 %: 9,00 becomes 8,10.
    // The first article has only two rows and is filled up to five, so that the customer's row
    // lands at index 5.
    EXPECT_EQ(setIndividualPrices(arts->store(), {a, b}, customer, 1, 1000).changed, 2);
    ASSERT_EQ(artklVkCount(a), 6);
    EXPECT_EQ(artklVk(a, 5), 810);
    EXPECT_EQ(levels(a), (std::vector<int64_t>{1000, 900, 0, 0, 0}));
    const Dict row = dicArray(a, KEY("VkArray")).at(5).toDict();
    EXPECT_EQ(dicLong(row, KEY("ArtklVkKundenID")), customer);
    EXPECT_EQ(dicString(row, KEY("Name")), QStringLiteral("10% Rabatt auf VK2"));
    EXPECT_EQ(artklVk(b, 5), 1620);

    // The same customer again: its row changes; a group gets a row of its own; the price is cut.
    setIndividualPrices(arts->store(), {a}, customer, 0, 1250);
    // Groups share the field of the customer links. The offset added to the group's link keeps the
    // two apart.
    const int64_t group = PRICE_GROUP_OFF + 7;
    // The discounted price itself is cut here, unlike in addPercent, which would give 968 for
    // 10,00 less 3,33 % and not 966.
    setIndividualPrices(arts->store(), {a, b}, group, 0, 333);
    ASSERT_EQ(artklVkCount(a), 7);
    EXPECT_EQ(artklVk(a, 5), 875);
    EXPECT_EQ(dicString(dicArray(a, KEY("VkArray")).at(5).toDict(), KEY("Name")), QStringLiteral("12,5% Rabatt auf VK1"));
    EXPECT_EQ(artklVk(a, 6), 966);   // 10,00 less 3,33 %: 9,667 cut
    EXPECT_EQ(artklVk(b, 6), 1932);  // 19,99 less 3,33 %: 19,3243 cut
    EXPECT_EQ(dicLong(dicArray(b, KEY("VkArray")).at(6).toDict(), KEY("ArtklVkKundenID")), group);

    // A level without a price gives no customer a price of 0.
    Dict free = priced("Ohne VK3", {500, 400});
    EXPECT_EQ(setIndividualPrices(arts->store(), {free}, customer, 2, 1000).changed, 0);
    // The rows are not filled up either, as no price is written.
    EXPECT_EQ(artklVkCount(free), 2);

    // More than 100 % is refused for the whole batch.
    ToolResult r = setIndividualPrices(arts->store(), {a, b}, 0x10009, 0, 10100);
    EXPECT_EQ(r.changed, 0);
    EXPECT_FALSE(r.refusal.isEmpty());
    EXPECT_EQ(artklVkCount(a), 7);
}

TEST_F(PriceTools, TheIndividualPriceIsForTheMarkedCustomerOrTheGroupFilter)
{
    Dict anna = add(QStringLiteral("Anna")), bert = add(QStringLiteral("Bert"));
    Array groups = pers->groupArray();
    groups.append(Value(Dict{{KEY("Name"), Value(QStringLiteral("Händler"))}, {KEY("Link"), Value::int64(42)}}));
    ListState people(pers->store());
    // Filter numbers from 11 on stand for the groups, in the order of the group array.
    people.setGroupMenuPos(11);
    people.setGroupArray(pers->groupArray());
    people.setAktFilter(0);
    people.showAll();
    EXPECT_EQ(individualPriceTarget(&people, false).persLink, 0) << "nobody marked";
    pers->store().setMarked(pers->store().indexOfRecord(bert), true);
    const IndividualPriceTarget customer = individualPriceTarget(&people, false);
    EXPECT_EQ(customer.persLink, linkOf(bert));
    EXPECT_EQ(customer.name, QStringLiteral("Bert"));
    // The marked customer does not count when the price is asked for a group.
    EXPECT_EQ(individualPriceTarget(&people, true).persLink, 0) << "no group filter";
    // The group just appended is the last one, so its filter number is 11 plus the number of
    // groups less 1.
    people.setAktFilter(11 + pers->groupArray().size() - 1);
    const IndividualPriceTarget group = individualPriceTarget(&people, true);
    EXPECT_EQ(group.persLink, PRICE_GROUP_OFF + 42);
    EXPECT_EQ(group.name, QStringLiteral("Händler"));
    EXPECT_EQ(individualPriceTarget(nullptr, false).persLink, 0);
    (void)anna;
}

TEST_F(PriceTools, StockValueAtPurchaseAndSalePrices)
{
    // 3,00 units at 10,00 net purchase and 23,80 gross sale (19 %).
    Dict a = priced("A", {2380}, 1000, 300);
    // 0,50 units at 1,07 gross purchase entered gross and 2,14 net sale, 7 %.
    Dict b = priced("B", {214}, 107, 50);
    dicSetLong(b, KEY("MwstIdx"), 1);
    dicSetBool(b, KEY("Netto"), true);
    setSaveEkBrutto(b, 0, true);
    Dict empty = priced("Leer", {500}, 100, 0);
    Dict negative = priced("Minus", {500}, 100, -200);
    // The bundle has an enormous stock and would swamp the totals if it were counted.
    Dict bundle = priced("Bundle", {9999}, 100, 99999900);
    bundle.set(KEY("ArtklBundleArray"), Value(Array{member(a, 100)}));
    dicSetLong(bundle, KEY("SollMan"), 100);
    Dict gone = priced("Gelöscht", {500}, 100, 100);
    dicSetBool(gone, KEY("Deleted"), true);

    // The totals are those of the first article alone: 3 * 10,00 net and 3 * 11,90 gross purchase,
    // 3 * 23,80 gross and 3 * 20,00 net sale.
    StockValue v = stockValue({a, empty, gone, bundle});
    EXPECT_EQ(v.ekNetto, 3000);
    EXPECT_EQ(v.ekBrutto, 3570);
    EXPECT_EQ(v.vkBrutto, 7140);
    EXPECT_EQ(v.vkNetto, 6000);
    EXPECT_FALSE(v.negative);

    // A negative stock raises the flag but adds nothing: the sums are those of b alone.
    v = stockValue({b, negative});
    EXPECT_TRUE(v.negative);
    EXPECT_EQ(v.ekNetto, 50);    // 1,07 gross is 1,00 net, half of it
    EXPECT_EQ(v.ekBrutto, 53);   // the factor cuts 0,535
    EXPECT_EQ(v.vkBrutto, 115);  // 2,14 net is 2,29 gross; the line of 0,50 is 1,145, half away from zero
    EXPECT_EQ(v.vkNetto, 107);
}
