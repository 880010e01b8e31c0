#include "articles/edit/ArticleMargins.h"

#include <gtest/gtest.h>

// Margins to the cent: percentages in hundredths, amounts in cents.
TEST(ArticleMargins, APercentageGivesTheNetPriceToTheCentOnEitherBase)
{
    const struct {
        int64_t purchase, percent;
        bool onPurchase;
        int64_t net;
    } cases[] = {
        {1000, 5000, false, 2000},  // 50 % of the sale price
        {1000, 5000, true, 1500},   // 50 % on the purchase price
        {100, 6000, false, 250},    // exactly, not 249 from a rounded double
        {300, 2500, false, 400},
        {999, 1000, true, 1098},    // 99,9 cut to 99
        {333, 3333, false, 499},    // 166,47... cut toward zero
        {1, 9999, false, 10000},    // 99,99 % of the sale price
        {0, 5000, false, 0},
        {-500, 2000, true, -600},   // a credit purchase price cuts toward zero as well
    };
    for (const auto& c : cases) {
        const int64_t margin = marginFromPercent(c.purchase, c.percent, c.onPurchase);
        EXPECT_EQ(c.purchase + margin, c.net) << c.purchase << " " << c.percent << " " << c.onPurchase;
    }
}

TEST(ArticleMargins, HundredPercentOfTheSalePriceIsCappedBelowItOnThePurchasePriceNot)
{
    bool capped = false;
    EXPECT_EQ(marginFromPercent(1000, 10000, false, &capped), 9999000);
    EXPECT_TRUE(capped);
    EXPECT_EQ(marginFromPercent(1000, 25000, true, &capped), 2500);
    EXPECT_FALSE(capped);
}

TEST(ArticleMargins, TheMarginLineShowsAmountAndPercentOfTheChosenBase)
{
    const struct {
        int64_t net, purchase;
        bool onPurchase;
        std::optional<int64_t> margin;
        int64_t percent;
    } cases[] = {
        {2000, 1000, false, 1000, 5000},
        {1500, 1000, true, 500, 5000},
        {1000, 0, true, 1000, 0},       // no purchase price: no base
        {0, 500, false, std::nullopt, 0},  // no net price: nothing shown
        {300, 200, false, 100, 3333},   // 33,333 rounded
        {300, 100, false, 200, 6667},   // 66,666 rounded up
        {100, 300, false, -200, -20000},
    };
    for (const auto& c : cases) {
        const MarginLine l = marginLine(c.net, c.purchase, c.onPurchase);
        EXPECT_EQ(l.margin, c.margin) << c.net << " " << c.purchase;
        EXPECT_EQ(l.percent, c.percent) << c.net << " " << c.purchase;
    }
}
