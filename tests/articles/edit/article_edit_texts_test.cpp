/*
 * Checks two helpers of the article dialog: the button title counts only rows beyond the fifth,
 * and a position is held between 1 and the list length.
 */
#include "articles/edit/ArticleEditTexts.h"

#include <gtest/gtest.h>

TEST(ArticleEditTexts, TheCustomerPriceButtonCountsTheRowsAfterTheFiveLevels)
{
    const struct {
        int64_t rows;
        const char* title;
    } cases[] = {{0, "Individuelle Kundenpreise"},
                 {5, "Individuelle Kundenpreise"},
                 {6, "1 Individueller Kundenpreis"},
                 {8, "3 Individuelle Kundenpreise"}};
    for (const auto& c : cases) EXPECT_EQ(customerPriceTitle(c.rows), QString::fromUtf8(c.title)) << c.rows;
}

TEST(ArticleEditTexts, APositionStaysWithinTheList)
{
    EXPECT_EQ(clampedPosition(0, 3), 1);
    EXPECT_EQ(clampedPosition(-7, 3), 1);
    EXPECT_EQ(clampedPosition(2, 3), 2);
    EXPECT_EQ(clampedPosition(9, 3), 3);
    // With no entries the lower bound wins, giving 1 and not 0.
    EXPECT_EQ(clampedPosition(4, 0), 1);
}
