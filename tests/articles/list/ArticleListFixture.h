/*
 * Runs the article list without its window, over the fixture's articles and with canned document
 * answers. A test calls shown(), which sets the groups and the search text, prepares the filter,
 * computes the display and returns the article names in display order. mark() and group() change
 * the data that the next shown() works on.
 */
#pragma once
#include "articles/ArticlesFixture.h"
#include "articles/list/ArticleList.h"
#include "framework/list/ListState.h"

#include <QStringList>

// An article list without its window: the list logic over the company's
// articles, with the documents answered by the test.
class ArticleListFixture : public ArticlesFixture {
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        setDocumentServices(&docs);
        state = std::make_unique<ListState>(arts->store());
        state->setGroupMenuPos(13);
        list = std::make_unique<ArticleList>(*arts, *state);
    }
    void TearDown() override
    {
        // The list was built on references to the articles and the state, so it goes first and the
        // articles last.
        list.reset();
        state.reset();
        ArticlesFixture::TearDown();
    }
    QStringList shown(int64_t filter, const QString& search = QString(), bool option = false)
    {
        state->setGroupArray(arts->groupArray());
        state->setSearchString(search);
        list->prepareFilter(filter, option);
        state->setAktFilter(filter);
        list->calcDisp();
        QStringList out;
        for (int r = 0; r < state->disp().size(); ++r) out << dicString(state->recordAt(r), KEY("ArtklBezeich"));
        return out;
    }
    void mark(const Dict& a) { arts->store().setMarked(arts->store().indexOfRecord(a), true); }
    Dict group(const QString& name, int64_t link)
    {
        Dict g{{KEY("Name"), Value(name)}, {KEY("Link"), Value::int64(link)}};
        Array a = arts->groups().data();
        // The Array is a handle on the groups' own data, so the append reaches them. The reset
        // follows the append, and later edits to the returned Dict still reach the group.
        a.append(Value(g));
        arts->groups().reset();
        return g;
    }

    FakeArticleDocuments docs;
    std::unique_ptr<ListState> state;
    std::unique_ptr<ArticleList> list;
};
