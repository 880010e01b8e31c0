/*
 * Checks filtering the article list by group, where the groups are ticked in a dialog that
 * setFilter brings up. Each dialog handler is queued with prompts.inDialog before the setFilter
 * call that needs it, and prompts.done() at the end confirms that none is left over. The first
 * pass cancels and the second accepts, on the same window and data.
 */
#include "articles/widgets/ArticleListWindowFixture.h"

#include "articles/list/ArticleFilters.h"
#include "articles/widgets/ArticlePickLists.h"
#include "articles/widgets/ClArtikelGroupBox.h"

#include <gtest/gtest.h>

namespace {
class ArticleGroupFilterTest : public ArticleListWindowFixture {
protected:
    void TearDown() override
    {
        // The pick lists are reset through a free function, not a fixture member, so ticks from
        // one test must not reach the next.
        resetArticlePickLists();
        ArticleListWindowFixture::TearDown();
    }
    // Ticks the group of that name in the open group list (by the "Activ" box).
    static void tick(ClArtikelGroupBox& box, const QString& name)
    {
        // Column 1 holds the name and column 0 the check box. An unknown name ticks nothing and
        // raises no failure here.
        for (int r = 0; r < box.model()->rowCount(); ++r)
            if (box.model()->index(r, 1).data().toString() == name)
                box.model()->setData(box.model()->index(r, 0), int(Qt::Checked), Qt::CheckStateRole);
    }
};
} // namespace

TEST_F(ArticleGroupFilterTest, TheGroupFilterIsChosenInTheArticleGroupList)
{
    Array groups = arts->groups().data();
    groups.append(Value(Dict{{KEY("Name"), Value("Papier")}, {KEY("Link"), Value(1)}}));
    groups.append(Value(Dict{{KEY("Name"), Value("Toner")}, {KEY("Link"), Value(2)}}));
    arts->groups().reset();
    Dict a4 = article(QStringLiteral("A4 Papier"));
    a4.set(KEY("GroupIdxSet"), Value(IndexSet{1}));
    article(QStringLiteral("Toner schwarz")).set(KEY("GroupIdxSet"), Value(IndexSet{2}));
    showList();
    ASSERT_EQ(names().size(), 2);

    // Cancel: the filter in force stays.
    prompts.inDialog(QStringLiteral("ClArtikelGroupBox"), [](QObject* w) {
        auto* box = qobject_cast<ClArtikelGroupBox*>(w);
        // A failing ASSERT leaves only this lambda, not the test body.
        ASSERT_NE(box, nullptr);
        tick(*box, QStringLiteral("Papier"));
        box->cancel();
    });
    window->setFilter(ArticleFilter::Groups);
    EXPECT_EQ(window->aktFilter(), ArticleFilter::All);
    EXPECT_EQ(names().size(), 2);

    prompts.inDialog(QStringLiteral("ClArtikelGroupBox"), [](QObject* w) {
        auto* box = qobject_cast<ClArtikelGroupBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Artikelgruppe-Filter auswählen"));
        tick(*box, QStringLiteral("Papier"));
        box->ok();
    });
    window->setFilter(ArticleFilter::Groups);
    EXPECT_EQ(window->aktFilter(), ArticleFilter::Groups);
    // Papier has Link 1, so the article with IndexSet{1} stays and the one with {2} drops out.
    EXPECT_EQ(names(), QStringList{"A4 Papier"});
    EXPECT_TRUE(prompts.done());
}
