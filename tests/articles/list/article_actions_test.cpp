/*
 * Checks what the list's commands do with the marked articles: delete, create, edit and take into
 * a document. The setup builds a part, a bundle holding it and a loose article, and displays them,
 * because the commands work on the displayed rows. Each test sets marks with markOnly(), prepares
 * the answer to the next prompt, calls the command, then looks at its count, the prompt text and
 * what the fakes recorded.
 */
#include "articles/list/ArticleActions.h"
#include "articles/list/ArticleFilters.h"
#include "articles/list/ArticleListFixture.h"

#include <gtest/gtest.h>


class ArticleActions : public ArticleListFixture {
protected:
    void SetUp() override
    {
        ArticleListFixture::SetUp();
        setArticleDialogs(&dialogs);
        part = article("Teil");
        bundle = article("Bundle");
        bundle.set(KEY("ArtklBundleArray"), Value(Array{member(part, 100)}));
        loose = article("Einzeln");
        shown(ArticleFilter::All);
    }
    void TearDown() override
    {
        setArticleDialogs(nullptr);
        ArticleListFixture::TearDown();
    }
    void markOnly(std::initializer_list<Dict*> articles)
    {
        // Marks outlive a command and a change of filter, so the old ones are cleared before the
        // new ones are set.
        arts->store().clearMarks();
        for (Dict* a : articles) mark(*a);
    }
    FakeArticleDialogs dialogs;
    Dict part, bundle, loose;
};

TEST_F(ArticleActions, DeleteChecksTheArticlesThatGo)
{
    // A member of a bundle that stays is refused with its name and the number of bundles.
    markOnly({&part});
    // The expected message is announced before the call that shows it. A refusal returns 0 and
    // leaves the Deleted flag unset.
    prompts.expectMessage();
    EXPECT_EQ(deleteArticleEntries(*list), 0);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Artikel\n\"Teil\"\nkann nicht gelöscht werden, weil er noch in 1 "
                                                        "Bundles enthalten ist."));
    EXPECT_FALSE(dicBool(part, KEY("Deleted")));
    // A document holding one of them refuses as well; the documents are asked for exactly those.
    docs.holding = {{linkOf(loose), 2}};
    markOnly({&loose});
    prompts.expectMessage();
    EXPECT_EQ(deleteArticleEntries(*list), 0);
    EXPECT_TRUE(prompts.shown.back().text.startsWith(QStringLiteral("Markierte Artikel können nicht gelöscht werden, weil sie noch in 2")));
    EXPECT_EQ(docs.asked, std::vector<int64_t>{linkOf(loose)});
    // A marked article the list does not show blocks nothing: only the shown ones go.
    shown(ArticleFilter::All, QStringLiteral("bundle"));
    // The search leaves just the bundle displayed. The fake documents still hold the loose
    // article, so the deletion would be refused if hidden marks were counted; instead it returns
    // 1.
    markOnly({&loose, &bundle});
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_EQ(deleteArticleEntries(*list), 1);
    EXPECT_TRUE(dicBool(bundle, KEY("Deleted")));
    EXPECT_FALSE(dicBool(loose, KEY("Deleted")));
    // With its bundle gone, the member may go.
    shown(ArticleFilter::All);
    // Deleting the bundle only flagged it, and a flagged bundle no longer holds its member back.
    // After "Nein" the mark is still there, so the second call needs no new one.
    markOnly({&part});
    prompts.answer(QStringLiteral("Nein"));
    EXPECT_EQ(deleteArticleEntries(*list), 0);
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_EQ(deleteArticleEntries(*list), 1);
}

// The part alone is refused because of its bundle. With both marked, the bundle that holds it is
// going as well, so nothing blocks and the count is 2.
TEST_F(ArticleActions, BundleAndMemberGoTogether)
{
    markOnly({&part, &bundle});
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_EQ(deleteArticleEntries(*list), 2);
}

TEST_F(ArticleActions, NewEntryFollowsTheMarkAndTheGroup)
{
    Dict g{{KEY("Name"), Value("Gruppe")}, {KEY("Link"), Value(7)}};
    dicArray(arts->artklBaseDic(), KEY("GroupArray")).append(Value(g));
    arts->groups().reset();
    // The marked article stands at 10, so the new one gets 11. Its group comes from the active
    // filter: the first group has Link 7, and the set stores that Link, not the group's place in
    // the array.
    dicSetLong(part, KEY("Pos"), 10);
    markOnly({&part});
    shown(ArticleFilter::FirstGroup);
    std::optional<Dict> a = newArticleEntry(*list, false);
    ASSERT_TRUE(a);
    EXPECT_EQ(dicLong(*a, KEY("Pos")), 11);
    EXPECT_EQ(a->value(KEY("GroupIdxSet")).toIndexSet(), IndexSet{7});
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(dialogs.opened[0].newEntry);
    EXPECT_EQ(dialogs.opened[0].disp, -1);

    // From the template with the Option key.
    Dict templ{{KEY("ArtklBezeich"), Value("Vorlage")}, {KEY("MwstIdx"), Value(1)}};
    // The second argument of newArticleEntry() stands for the Option key. It picks the template
    // here, and the preference set further down swaps the two cases.
    arts->artklBaseDic().set(KEY("ArtikelDefault"), Value(templ));
    std::optional<Dict> b = newArticleEntry(*list, true);
    EXPECT_EQ(dicString(*b, KEY("ArtklBezeich")), QStringLiteral("Vorlage"));
    EXPECT_EQ(dicLong(*b, KEY("MwstIdx")), 1);
    EXPECT_FALSE(dicString(*newArticleEntry(*list, false), KEY("ArtklBezeich")).contains(QStringLiteral("Vorlage")));
    prefSetBool(KEY("DefaultWithoutAlt"), true);  // then the template is the rule, Alt the exception
    EXPECT_EQ(dicString(*newArticleEntry(*list, false), KEY("ArtklBezeich")), QStringLiteral("Vorlage"));
}

TEST_F(ArticleActions, EditOpensOrMarksChanged)
{
    // The loose article is named first on purpose: the dialog must open on the part, which comes
    // first in the display at row 0.
    markOnly({&loose, &part});
    EXPECT_TRUE(editArticleEntry(*list, false));
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(dialogs.opened[0].article.sameAs(part));  // the first in display order
    EXPECT_EQ(dialogs.opened[0].disp, 0);
    // Creating the articles may leave Changed behind, so the key is removed from the records; what
    // is found afterwards comes from the edit command.
    for (const Value& v : arts->artklArray().items()) v.toDict().remove(KEY("Changed"));
    prompts.answer(QStringLiteral("Nein"));
    EXPECT_FALSE(editArticleEntry(*list, true));
    EXPECT_FALSE(dicBool(loose, KEY("Changed")));
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_TRUE(editArticleEntry(*list, true));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("2 markierte Datensätze als geändert markieren?"));
    EXPECT_TRUE(dicBool(loose, KEY("Changed")));
    EXPECT_TRUE(dicBool(part, KEY("Changed")));
    EXPECT_FALSE(dicBool(bundle, KEY("Changed")));
}

TEST_F(ArticleActions, TakeIntoTheFrontDocument)
{
    // Marked in reverse of the display order. The Links must still arrive in the document as part,
    // then loose.
    markOnly({&loose, &part});
    prompts.expectMessage();
    EXPECT_EQ(takeArticleEntries(*list), 0);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("\nEs ist kein Formular offen"));
    docs.front = 3;
    EXPECT_EQ(takeArticleEntries(*list), 2);
    EXPECT_EQ(docs.taken, std::vector<int64_t>({linkOf(part), linkOf(loose)}));
    // No draft any more: asked first ("Nein" answers Return and Escape).
    docs.draft = false;
    docs.taken.clear();
    // Return and Escape both have to leave the document alone, so an accidental key press takes
    // nothing.
    prompts.pressReturn();
    EXPECT_EQ(takeArticleEntries(*list), 0);
    prompts.pressEscape();
    EXPECT_EQ(takeArticleEntries(*list), 0);
    EXPECT_EQ(prompts.shown.back().escapeButton(), QStringLiteral("Nein"));
    prompts.answer(QStringLiteral("Ja"));
    docs.acceptLines = 1;  // the first refused line stops
    EXPECT_EQ(takeArticleEntries(*list), 1);
    // With the warning switched off no answer is prepared, although the document is still no
    // draft; both lines go in without a question.
    prefSetBool(KEY("WarnArtikelInsert"), false);
    docs.acceptLines = 100;
    EXPECT_EQ(takeArticleEntries(*list), 2);
}
