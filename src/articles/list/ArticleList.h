#pragma once
#include "framework/store/Link.h"
#include "core/neighbours/DocumentServices.h"
#include "core/values/Values.h"

#include <QStringList>
#include <unordered_map>
#include <vector>

class Articles;
class ListState;

// What the article list computes, apart from how it is drawn: which articles
// its filter numbers (ArticleFilters.h) show, the articles' visibility under
// the settings and the supplier chosen in the person list, and the sales
// figures the filters 4 and 6 compute from the documents. Those figures are
// shown in place of the stored "Verkauft", "Umsatz" and "Gewinn" while such a
// filter is on; the records keep theirs.
class ArticleList {
public:
    ArticleList(Articles& arts, ListState& state);

    Articles& articles() const { return arts_; }
    ListState& state() const { return state_; }

    // A deleted article is hidden; an inactive one unless the setting
    // "ShowInaktiveArtikel" is on; while the person list chose a supplier, an
    // article is shown when one of its entries is that supplier's, or when it
    // has no supplier at all.
    bool show(const Dict& article) const;
    // Active, or shown inactive.
    bool isActiv(const Dict& article) const;

    // Before a filter is applied: filter 6 shows the articles not sold while
    // the Option key is held; a combination group's sets become the list's
    // group filter ("GroupPosIdxSet", "GroupNegIdxSet", "GroupFiltMode").
    void prepareFilter(int64_t filter, bool option);
    bool filterInvers() const { return filterInvers_; }

    // Fills the display list by the list's filter number and search text.
    // Typing on in the list of all articles tests only those shown before.
    void calcDisp();
    // The next pass tests every article again.
    void forget() { shownValid_ = false; }

    // The figures a cell, the info line and the sort show.
    bool showsComputedFigures() const { return computed_; }
    int64_t verkauft(const Dict& article) const;
    int64_t umsatz(const Dict& article) const;
    int64_t gewinn(const Dict& article) const;

private:
    void readSettings() const;
    bool passesShow(const Dict& article) const;
    const DocumentServices::ArticleFigures* figuresOf(const Dict& article) const;

    Articles& arts_;
    ListState& state_;
    bool filterInvers_ = false;
    bool computed_ = false;
    std::unordered_map<int64_t, DocumentServices::ArticleFigures> figures_;
    // The settings read once per pass.
    mutable bool showInaktive_ = false;
    mutable Link supplier_ = 0;
    // What the last pass showed, for a search that only narrows.
    bool shownValid_ = false;
    int64_t shownFilter_ = -1;
    uint64_t shownGeneration_ = 0;
    QStringList shownWords_;
    bool shownInaktive_ = false;
    Link shownSupplier_ = 0;
    std::vector<int> shown_;
};
