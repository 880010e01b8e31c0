/*
 * Checks when the context menu's history item is enabled and which article links it hands over. A
 * recording ArticleHistory stands in for the real one, so the test can compare the links passed
 * with the marked rows. The item is tried with no history registered, then with history and marks,
 * then with the marks removed.
 */
#include "articles/widgets/ArticleListWindowFixture.h"
#include "support/Children.h"

#include "articles/neighbours/ArticleHistory.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {
struct KeptHistory : ArticleHistory {
    void openHistory(const std::vector<Link>& articleLinks, Link kundeLink) override
    {
        opened.push_back({articleLinks, kundeLink});
    }
    std::vector<std::pair<std::vector<Link>, Link>> opened;
};

class ArticleHistoryItemTest : public ArticleListWindowFixture {
protected:
    void TearDown() override
    {
        // The test registers a local object that is already destroyed when TearDown runs, so the
        // pointer is cleared before the base class tears down.
        setArticleHistory(nullptr);
        ArticleListWindowFixture::TearDown();
    }
    QAction* historyItem()
    {
        // Emitting aboutToShow lets the menu update its item without being opened, so every call
        // sees the current state.
        emit childNamed<QMenu>(*window, "contextMenu")->aboutToShow();
        return childNamed<QAction>(*window, "artikelHistory");
    }
    static Link linkOf(const Dict& d) { return dicLong(d, KEY("Link")); }
};
} // namespace

TEST_F(ArticleHistoryItemTest, TheItemNeedsTheHistoryAndOpensItForTheMarkedArticlesInDisplayOrder)
{
    const Dict a = article(QStringLiteral("Anker")), b = article(QStringLiteral("Bolzen")),
               c = article(QStringLiteral("Clip"));
    showList();
    select({0, 2});
    ASSERT_NE(historyItem(), nullptr);
    EXPECT_EQ(historyItem()->text(), "Verkaufs-History …");
    EXPECT_FALSE(historyItem()->isEnabled()) << "without the documents' history";

    KeptHistory history;
    setArticleHistory(&history);
    EXPECT_TRUE(historyItem()->isEnabled());
    historyItem()->trigger();
    ASSERT_EQ(history.opened.size(), 1u);
    // Display rows 0 and 2 are mapped to store indexes, so the expected order follows the display,
    // not creation.
    const std::vector<Link> rows = {dicLong(window->store().dict(window->disp().indexAt(0)), KEY("Link")),
                                    dicLong(window->store().dict(window->disp().indexAt(2)), KEY("Link"))};
    EXPECT_EQ(history.opened[0].first, rows);
    EXPECT_EQ(history.opened[0].second, 0) << "no customer";
    for (Link l : history.opened[0].first) EXPECT_TRUE(l == linkOf(a) || l == linkOf(b) || l == linkOf(c));

    window->unmarkAllRows();
    EXPECT_FALSE(historyItem()->isEnabled()) << "nothing marked";
}
