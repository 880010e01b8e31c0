#pragma once
#include "articles/store/ArticleListContext.h"
#include "articles/store/ArticleStore.h"
#include "framework/store/DictStore.h"

#include <optional>

// Everything a company keeps of its articles, in the root dictionary of its
// "Artikel" file (artklBaseDic): the articles, the article groups and the
// units, each in a store of its own, the template of new articles
// ("ArtikelDefault") and the list's filter and sort settings, with the list
// context the article functions share. One set per running program, set up
// again at every company start; the article module loads and saves it, and
// every other subsystem reaches articles through the article functions.
class Articles {
public:
    Articles();
    Articles(const Articles&) = delete;
    Articles& operator=(const Articles&) = delete;

    // Takes the lists out of a root dictionary (a fresh one or one just
    // loaded); lists it lacks are made empty and stored in it.
    // With articles, what was prepared for its article records as they were read.
    void adopt(Dict root, PreparedSide* articles = nullptr);
    // An empty unit list gets the eleven default units. Answers whether it was filled.
    bool fillEmptyUnits();

    Dict& artklBaseDic() { return root_; }
    const Dict& artklBaseDic() const { return root_; }
    ArticleStore& store() { return articles_; }
    const ArticleStore& store() const { return articles_; }
    DictStore& groups() { return groups_; }
    const DictStore& groups() const { return groups_; }
    DictStore& units() { return units_; }
    const DictStore& units() const { return units_; }

    const Array& artklArray() const { return articles_.data(); }
    const Array& groupArray() const { return groups_.data(); }
    const Array& einheitArray() const { return units_.data(); }
    // The template of new articles; none until the edit dialog stored one.
    std::optional<Dict> artikelDefault() const;

    ArticleListContext& context() { return context_; }
    const ArticleListContext& context() const { return context_; }

    // The warning of an article missing from the list was silenced for this run.
    bool missingArticleSilenced = false;

    // The list's sort column ("SortKey", "Pos" when none) and direction
    // ("SortReverse", which holds the ascending flag).
    QString sortKey() const;
    bool sortAscending() const;
    // Sorts the articles by a column of the list (see ArticleSort.h) and
    // stores it as the list's sort; sorted by "Pos" the articles that are not
    // deleted are numbered 1, 2, ... in the new order.
    void sortData(const QString& key, bool ascending);
    // Sorts by the stored column (the deferred re-sort).
    void sortByStoredKey();

private:
    Dict root_;
    ArticleStore articles_;
    DictStore groups_;
    DictStore units_;
    ArticleListContext context_;
};

// The articles of the running company; an empty set while no module holds one.
Articles& articles();
void setArticles(Articles* a);  // nullptr restores the empty set
// Prepares beside the event loop (SideWork) what the first search of the
// running company's articles and their first new number need.
void prepareArticlesBeside();
