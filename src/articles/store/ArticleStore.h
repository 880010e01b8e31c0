#pragma once
#include "articles/store/ArticlePriceBlocks.h"
#include "articles/store/ArticleSort.h"
#include "framework/list/PackedSearchTexts.h"
#include "framework/store/DictStore.h"
#include "framework/store/RecordNumbers.h"

#include <memory>

class Articles;

// The articles of a company ("ArtikelArray"). Besides what every store keeps
// it keeps the article numbers (RecordNumbers of "ArtklNr") and the searched
// text, and hands the records the synchronisation sends and receives to the
// article module's hooks.
class ArticleStore : public DictStore {
public:
    explicit ArticleStore(Articles& owner);
    ~ArticleStore() override;

    // Made when first asked for after the records were replaced (a load).
    const RecordNumbers& numbers() const;
    // A record's number was given or changed without a change of the record yet.
    void numberChanged(const Dict& record);
    // "Inaktiv" of every article, kept by index beside the records, so that a
    // pass over all articles does not read them one by one.
    bool isInactive(int index) const;
    // One slice of what the first search, the first new number and the first
    // header sort by name need, made beside the event loop after a load
    // (SideWork): the search texts with their block, the numbers, the names'
    // sort texts. True when all is made.
    bool prepareSlice(int64_t deadline);
    // The folded texts the last header sort read (or the preparation made), by index.
    const KeptSortTexts& keptSortTexts() const { return sortTexts_; }

    // The searched text: the name, the number and the order number of every
    // supplier entry; unless the setting "SearchOnlyBezeich" is on also the
    // EAN, the remark, the plain text of every info text and the large text.
    // While the company searches names only (tavo.searchNameOnly): the name and the number.
    QString searchText(const Dict& record) const override;
    // The search texts follow the two settings; called before a search.
    void followSearchMode();
    // The search texts once more in one block (made when asked for after a change of many).
    const PackedSearchTexts& packedSearchTexts() const;

    // Sorts the articles by a column of the list (see ArticleSort.h); sorted by
    // "Pos" the articles that are not deleted are numbered 1, 2, ... in the new order.
    void sortArticles(const QString& key, bool ascending, const Array& groups);

    // The sale price figures of the articles, for the price finder.
    const ArticlePriceBlocks& priceBlocks() const { return priceBlocks_; }
    // The article's price block, made with its first price; null for a
    // dictionary that is none of this store's records.
    const PriceBlock* priceBlock(const Dict& article) const;

    void preTrans(Dict& record) override;
    void postTrans(Dict& record) override;

protected:
    void removeRecord(int index) override;

private:
    class Follower;
    void followNumber(const Dict& record);
    enum class SearchMode { All, NameNumberOrders, NameNumber };

    Articles& owner_;
    mutable RecordNumbers numbers_;
    mutable bool numbersStale_ = true;
    // Where the numbers made beside the event loop stand, and the store's
    // generation they were begun at (any change begins them again).
    int numbersCursor_ = 0;
    uint64_t numbersGeneration_ = 0;
    mutable PackedSearchTexts packed_;
    mutable ArticlePriceBlocks priceBlocks_;
    std::vector<int> pendingOrder_;  // the order of a sort under way, for the packed texts and the flags
    void ensureInactive() const;
    void followInactive(int index);
    mutable std::vector<uint8_t> inactive_;
    KeptSortTexts sortTexts_;
    bool prepareNameSortSlice(int64_t deadline);
    int sortCursor_ = 0;
    mutable bool inactiveStale_ = true;
    std::unique_ptr<Follower> follower_;
    SearchMode searchMode_ = SearchMode::All;
};
