/*
 * Keeps the article records together with what is derived from them: the number index, packed
 * search texts, price blocks, inactive flags and folded sort texts. A nested observer hears of
 * each change and either adjusts these in place or marks them stale, and stale ones are rebuilt on
 * next use or ahead of time in slices. Flags and sort texts go by list index, so they must move
 * exactly as the records do. Removal and sorting therefore pass on what the observer cannot find
 * out afterwards.
 */
#include "articles/store/ArticleStore.h"

#include "articles/store/ArticleChanges.h"
#include "articles/store/ArticleSort.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "framework/store/CaseFolding.h"
#include "framework/store/Permute.h"
#include "framework/store/SideWork.h"

class ArticleStore::Follower : public StoreObserver {
public:
    explicit Follower(ArticleStore& s) : s_(s) {}
    void storeChanged(RecordStore&, Change change, int index) override
    {
        switch (change) {
        case Change::Record:
        case Change::Appended:
            // A record new to the list was never told; most come without a number yet.
            if (change == Change::Record) s_.followNumber(s_.dict(index));
            else if (!s_.numbersStale_) s_.numbers_.added(s_.dict(index));
            s_.priceBlocks_.renew(s_.dict(index));
            if (change == Change::Record) s_.packed_.recordChanged(index);
            else s_.packed_.recordAppended(index);
            s_.followInactive(index);
            if (change == Change::Record) s_.sortTexts_.changed(index);
            else s_.sortTexts_.appended(index);
            break;
        case Change::Reset:
            // After a reset no index can be matched to its old record, so nothing is carried over.
            s_.numbersStale_ = true;
            s_.packed_.markStale();
            s_.priceBlocks_.clear();
            s_.inactiveStale_ = true;
            s_.sortTexts_.clear();
            break;
        case Change::Removed:  // numbers were told in removeRecord, while the record was there
            s_.packed_.recordRemoved(index);
            // Erasing one flag moves the later ones down with their records: 0,1,0 without index 0
            // becomes 1,0.
            if (!s_.inactiveStale_ && index >= 0 && index < int(s_.inactive_.size()))
                s_.inactive_.erase(s_.inactive_.begin() + index);
            else s_.inactiveStale_ = true;
            s_.sortTexts_.removed(index);
            break;
        case Change::Reordered:  // numbers do not depend on the order
            // The order is known only while sortArticles applies its own; any other reordering
            // arrives with an empty one, and the places must be read anew.
            if (s_.pendingOrder_.empty()) s_.packed_.markStale();
            else s_.packed_.reordered(s_.pendingOrder_);
            if (!s_.inactiveStale_ && s_.pendingOrder_.size() == s_.inactive_.size()) {
                permuteInPlace(s_.inactive_, s_.pendingOrder_);
            } else {
                s_.inactiveStale_ = true;
            }
            s_.sortTexts_.reordered(s_.pendingOrder_);
            break;
        }
    }

private:
    ArticleStore& s_;
};

ArticleStore::ArticleStore(Articles& owner)
    : DictStore(QStringLiteral("Artikel")), owner_(owner), numbers_(KEY("ArtklNr")),
      follower_(std::make_unique<Follower>(*this))
{
    setSetDeleteFlag(true);
    setSyncOrder(true);
    addObserver(follower_.get());
}

// The observer is a member and is destroyed before the base store, so it has to be unregistered
// here.
ArticleStore::~ArticleStore() { removeObserver(follower_.get()); }

const RecordNumbers& ArticleStore::numbers() const
{
    if (numbersStale_) {
        numbers_.clear();
        // Room for the articles a session adds, as the store's side arrays have.
        numbers_.reserve(count() + count() / 4);
        for (const Value& v : data().items())
            if (v.isDict()) numbers_.update(v.toDict());
        numbersStale_ = false;
    }
    return numbers_;
}

// Does a bounded piece of work; false means call again. The search mode is settled first because
// it decides which fields searchText gathers.
bool ArticleStore::prepareSlice(int64_t deadline)
{
    followSearchMode();
    if (!packed_.prepareSlice(*this, deadline)) return false;
    if (numbersStale_) {
        const bool done = walkInSlices(
            numbersCursor_, numbersGeneration_, deadline,
            [this] {
                numbers_.clear();
                numbers_.reserve(count() + count() / 4);
            },
            [this](const Dict& article) { numbers_.update(article); });
        if (!done) return false;
        // Cleared only after the whole walk, so numbers() never takes a half-filled index for a
        // complete one.
        numbersStale_ = false;
    }
    // Made by now when something asked for the numbers earlier: the names are prepared all the same.
    return prepareNameSortSlice(deadline);
}

bool ArticleStore::prepareNameSortSlice(int64_t deadline)
{
    // The names, which the header sorts by most, unless another column's texts are kept by now.
    const Key name = KEY("ArtklBezeich");
    const int n = count();
    // Only one column's texts are kept, so another column's are left alone and the work counts as
    // done.
    if (!sortTexts_.key.isEmpty() && sortTexts_.key != name) return true;
    if (sortTexts_.key != name || int(sortTexts_.known.size()) != n) {
        sortTexts_.clear();
        sortTexts_.key = name;
        sortTexts_.texts.resize(size_t(n));
        sortTexts_.known.assign(size_t(n), 0);
        sortCursor_ = 0;
    }
    while (sortCursor_ < n) {
        // The clock is read once per 512 records, so even a late call makes progress. With 1200
        // records the batches end at 512, 1024 and 1200, the last without a look at the clock.
        for (const int to = std::min(n, sortCursor_ + 512); sortCursor_ < to; ++sortCursor_) {
            const size_t i = size_t(sortCursor_);
            if (sortTexts_.known[i]) continue;
            sortTexts_.texts[i] = caseFolded(dicString(dict(sortCursor_), name));
            sortTexts_.known[i] = 1;
        }
        if (sortCursor_ < n && SideWork::steadyMicroseconds() >= deadline) return false;
    }
    // Back to the start, so that a later call finds records whose known flag was cleared by a
    // change meanwhile.
    sortCursor_ = 0;
    return true;
}

bool ArticleStore::isInactive(int index) const
{
    if (!contains(index)) return false;
    ensureInactive();
    return inactive_[size_t(index)] != 0;
}

void ArticleStore::ensureInactive() const
{
    if (!inactiveStale_ && int(inactive_.size()) == count()) return;
    const std::vector<const Value*> flags = RecordSortPath(KEY("Inaktiv")).findAll(data().items());
    inactive_.assign(flags.size(), 0);
    // A record without the key gives a null pointer and counts as active.
    for (size_t i = 0; i < flags.size(); ++i) inactive_[i] = flags[i] && flags[i]->toBool() ? 1 : 0;
    inactiveStale_ = false;
}

// With three flags kept, index 1 overwrites, index 3 appends, and index 5 shows that the list and
// flags have parted, so all are read again.
void ArticleStore::followInactive(int index)
{
    if (inactiveStale_) return;
    const uint8_t flag = dicBool(dict(index), KEY("Inaktiv")) ? 1 : 0;
    if (index == int(inactive_.size())) inactive_.push_back(flag);
    else if (index >= 0 && index < int(inactive_.size())) inactive_[size_t(index)] = flag;
    else inactiveStale_ = true;
}

void ArticleStore::followNumber(const Dict& record)
{
    // While the index is stale, the coming rebuild reads this record anyway.
    if (!numbersStale_) numbers_.update(record);
}

void ArticleStore::numberChanged(const Dict& record) { followNumber(record); }

// Both lookups need the record itself, so they run before the base class takes it out; afterwards
// the index may name its successor.
void ArticleStore::removeRecord(int index)
{
    if (!numbersStale_) numbers_.forget(dict(index));
    priceBlocks_.forget(dict(index));
    DictStore::removeRecord(index);
}

namespace {
// A missing value or one of another type adds nothing, not even the line break. "Tea" and "12"
// give "Tea\n12\n".
void addText(QString& text, const Value* v)
{
    if (!v) return;
    if (v->isText()) text += v->toText();
    else if (v->isRichText()) text += v->toRichText().text();
    else return;
    text += QLatin1Char('\n');  // no search word holds a line break, so no word spans two fields
}
} // namespace

// Fields are added from the narrowest mode to the widest, so each mode simply stops early.
QString ArticleStore::searchText(const Dict& record) const
{
    QString text;
    text.reserve(96);
    addText(text, record.find(KEY("ArtklBezeich")));
    addText(text, record.find(KEY("ArtklNr")));
    if (searchMode_ == SearchMode::NameNumber) return text;
    if (const Value* l = record.find(KEY("ArtklLiefArray")); l && l->isArray())
        for (const Value& e : l->toArray().items())
            if (e.isDict()) addText(text, e.toDict().find(KEY("ArtklBestellNr")));
    if (searchMode_ == SearchMode::NameNumberOrders) return text;
    addText(text, record.find(KEY("ArtklEAN")));
    addText(text, record.find(KEY("Remark")));
    if (const Value* t = record.find(KEY("ArtklTextArray")); t && t->isArray())
        for (const Value& e : t->toArray().items())
            if (e.isDict()) addText(text, e.toDict().find(KEY("ArtklTextText")));
    addText(text, record.find(KEY("KravennTxt")));
    return text;
}

void ArticleStore::followSearchMode()
{
    // The name-only switch wins over the preference.
    const SearchMode mode = tavo.searchNameOnly ? SearchMode::NameNumber
                            : prefBool(KEY("SearchOnlyBezeich"), false) ? SearchMode::NameNumberOrders
                                                                        : SearchMode::All;
    if (mode == searchMode_) return;
    searchMode_ = mode;
    // Texts gathered under the old mode hold the wrong set of fields, so a mere change of the
    // setting is not enough.
    reset();
}

void ArticleStore::sortArticles(const QString& key, bool ascending, const Array& groups)
{
    const std::vector<int> order = articleSortOrder(*this, key, ascending, groups, &sortTexts_);
    // Set just for the duration of applyOrder, where the observer reads it to move flags and texts
    // along. It must be emptied afterwards, or a later reordering would be taken for this one.
    pendingOrder_ = order;
    applyOrder(order);
    pendingOrder_.clear();
    if (key == QLatin1String("Pos")) {
        int64_t pos = 0;
        bool renumbered = false;
        for (const Value& v : data().items()) {
            if (!v.isDict()) continue;
            Dict d = v.toDict();
            if (dicBool(d, KEY("Deleted"))) continue;
            // Deleted records keep their number and use none up: living records at 2, 5, 7 become
            // 1, 2, 3. Only differing ones are written, and the list is reported changed once at
            // the end.
            if (dicLong(d, KEY("Pos")) != ++pos) {
                dicSetLong(d, KEY("Pos"), pos);
                renumbered = true;
            }
        }
        if (renumbered) setListChanged(true);
    }
}

const PriceBlock* ArticleStore::priceBlock(const Dict& article) const
{
    // Blocks are found by the dictionary's identity, not by its content. The pointer leads into a
    // table that can grow, so it should not be kept while further blocks are made.
    if (const PriceBlock* b = priceBlocks_.find(article.node())) return b;
    // Only a record of this store gets a block: nobody reports changes of another dictionary here.
    const int i = indexOfLink(dicLong(article, KEY("Link")));
    // A copy can carry the same "Link" as the stored record, hence the identity check. On null the
    // caller has to read the record itself.
    return i >= 0 && dict(i).sameAs(article) ? priceBlocks_.add(article) : nullptr;
}

const PackedSearchTexts& ArticleStore::packedSearchTexts() const
{
    packed_.ensure(*this);
    return packed_;
}

void ArticleStore::preTrans(Dict& record) { articlePreTrans(owner_, record); }

void ArticleStore::postTrans(Dict& record)
{
    // A received record may bring a new number.
    followNumber(record);
    // Runs after the number is followed, so a lookup by number from here on finds the received
    // one.
    articlePostTrans(owner_, record);
}
