/*
 * Keeps the person records together with three things derived from them: the customer numbers, a
 * small row per person for the filters, and the packed search texts. An observer on the store
 * itself carries each change into them, or marks them stale when a change cannot be followed.
 * Stale data is rebuilt when it is next asked for, or earlier in slices through prepareSlice. Rows
 * and packed texts are held by record index, so they must go through the same removals and
 * reorderings as the records.
 */
#include "contacts/store/PersonStore.h"

#include "contacts/store/PersonSort.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "framework/store/Link.h"
#include "framework/store/Permute.h"
#include "framework/store/SideWork.h"

class PersonStore::Follower : public StoreObserver {
public:
    explicit Follower(PersonStore& s) : s_(s) {}
    void storeChanged(RecordStore&, Change change, int index) override
    {
        switch (change) {
        case Change::Record:
        case Change::Appended:
            s_.followNumber(s_.dict(index));
            s_.followRow(index);
            if (change == Change::Record) s_.packed_.recordChanged(index);
            else s_.packed_.recordAppended(index);
            break;
        case Change::Reset:
            // Nothing is rebuilt here; numbers(), ensureRows() or the next prepareSlice does it
            // when needed.
            s_.numbersStale_ = true;
            s_.rowsStale_ = true;
            s_.packed_.markStale();
            break;
        case Change::Removed:  // numbers were told in removeRecord, while the record was there
            s_.packed_.recordRemoved(index);
            // Erasing moves the later rows down by one, in step with the records behind the
            // removed one.
            if (!s_.rowsStale_ && index >= 0 && index < int(s_.rows_.size())) s_.rows_.erase(s_.rows_.begin() + index);
            else s_.rowsStale_ = true;
            break;
        case Change::Reordered:  // numbers do not depend on the order; the rows follow a known order
            // pendingOrder_ is filled only while sortPersons applies its order. A reordering from
            // elsewhere leaves it empty, and what is held by index must then be rebuilt.
            if (s_.pendingOrder_.empty()) s_.packed_.markStale();
            else s_.packed_.reordered(s_.pendingOrder_);
            if (!s_.rowsStale_ && s_.pendingOrder_.size() == s_.rows_.size()) {
                permuteInPlace(s_.rows_, s_.pendingOrder_);
            } else {
                s_.rowsStale_ = true;
            }
            break;
        }
    }

private:
    PersonStore& s_;
};

PersonStore::PersonStore() : DictStore(QStringLiteral("Personen")), follower_(std::make_unique<Follower>(*this))
{
    setChangeFlag(QStringLiteral("Person"));
    setSetDeleteFlag(true);
    addObserver(follower_.get());
}

// The observer is taken off here because follower_ is destroyed before the base class, which would
// otherwise still hold its pointer.
PersonStore::~PersonStore() { removeObserver(follower_.get()); }

int PersonStore::indexOfRecord(const Dict& record) const
{
    const int i = indexOfLink(dicLong(record, KEY("Link")));
    // The Link is only a quick guess: the record found must also be the same one by identity. A
    // copy carrying the same Link is not accepted, and the whole list is searched instead.
    if (i >= 0 && dict(i).sameAs(record)) return i;
    for (int k = 0; k < count(); ++k)
        if (dict(k).sameAs(record)) return k;
    return -1;
}

const PersonNumbers& PersonStore::numbers() const
{
    if (numbersStale_) {
        numbers_.clear();
        for (const Value& v : data().items())
            if (v.isDict()) numbers_.update(v.toDict());
        numbersStale_ = false;
    }
    return numbers_;
}

bool PersonStore::prepareSlice(int64_t deadline)
{
    // Comes first, since a changed mode resets the store and would make search texts built before
    // it useless.
    followSearchMode();
    if (!packed_.prepareSlice(*this, deadline)) return false;
    if (!numbersStale_) return true;
    // numbersStale_ stays true until the walk has reached the end. If numbers() is called in
    // between, it builds them all at once and clears the flag, and the next slice finds nothing
    // left to do.
    if (!walkInSlices(numbersCursor_, numbersGeneration_, deadline, [this] { numbers_.clear(); },
                      [this](const Dict& person) { numbers_.update(person); }))
        return false;
    numbersStale_ = false;
    return true;
}

PersonStore::Row PersonStore::rowOf(const Dict& record)
{
    return Row{dicLong(record, KEY("Mitarbeiter")), dicBool(record, KEY("Inaktiv"))};
}

void PersonStore::ensureRows() const
{
    // The count is compared too, so rows that do not match the list in length are never read by
    // index.
    if (!rowsStale_ && int(rows_.size()) == count()) return;
    rows_.clear();
    rows_.reserve(size_t(count()));
    for (int i = 0; i < count(); ++i) rows_.push_back(rowOf(dict(i)));
    rowsStale_ = false;
}

void PersonStore::followRow(int index)
{
    if (rowsStale_) return;
    // An index just past the last row is an appended record. Any index further out means that rows
    // and records have lost step, so the rows are made again.
    if (index == int(rows_.size())) rows_.push_back(rowOf(dict(index)));
    else if (index >= 0 && index < int(rows_.size())) rows_[size_t(index)] = rowOf(dict(index));
    else rowsStale_ = true;
}

const PackedSearchTexts& PersonStore::packedSearchTexts() const
{
    packed_.ensure(*this);
    return packed_;
}

bool PersonStore::isInactive(int index) const
{
    // An index outside the list answers false, and mitarbeiterAt answers 0 likewise, so callers
    // need not check it.
    if (!contains(index)) return false;
    ensureRows();
    return rows_[size_t(index)].inactive;
}

int64_t PersonStore::mitarbeiterAt(int index) const
{
    if (!contains(index)) return 0;
    ensureRows();
    return rows_[size_t(index)].mitarbeiter;
}

void PersonStore::followNumber(const Dict& record)
{
    if (!numbersStale_) numbers_.update(record);
}

void PersonStore::numberChanged(const Dict& record) { followNumber(record); }

void PersonStore::removeRecord(int index)
{
    // Stale numbers need no telling, as they will be rebuilt from the records that remain.
    if (!numbersStale_) numbers_.forget(dict(index));
    DictStore::removeRecord(index);
}

QString PersonStore::searchText(const Dict& record) const
{
    static const Key all[] = {KEY("Name1"),   KEY("Name2"), KEY("Strasse"), KEY("PLZ"),    KEY("Ort"),
                              KEY("Land"),    KEY("Titel"), KEY("Telefon"), KEY("Fax"),    KEY("Mobil"),
                              KEY("Privat"),  KEY("E-Mail"), KEY("RechE-Mail"), KEY("IhrZeichen")};
    static const Key names[] = {KEY("Name1"), KEY("Name2"), KEY("Strasse"), KEY("PLZ"), KEY("Ort")};
    QString text;
    text.reserve(160);
    auto add = [&text](const Dict& d, Key k) {
        const Value* v = d.find(k);
        if (!v || !v->isText()) return;
        text += v->toText();
        text += QLatin1Char('\n');  // no search word holds a line break, so no word spans two fields
    };
    const Value* adr = record.find(KEY("PersAdrArray"));
    const Array addresses = adr && adr->isArray() ? adr->toArray() : Array();
    // The mode is read from the member and not from tavo, so that all texts of one block are built
    // alike until followSearchMode switches them together.
    if (searchNameOnly_) {
        if (const Value* a = addresses.ptrAt(0); a && a->isDict())
            for (Key k : names) add(a->toDict(), k);
        return text;
    }
    for (const Value& a : addresses.items())
        if (a.isDict())
            for (Key k : all) add(a.toDict(), k);
    for (Key k : {KEY("Url"), KEY("Bemerk1"), KEY("Bemerk2"), KEY("Nr")}) add(record, k);
    if (const Value* info = record.find(KEY("Info"))) {
        if (info->isRichText()) text += info->toRichText().text();
        else if (info->isText()) text += info->toText();
        text += QLatin1Char('\n');
    }
    // With the Debug switch a person is also found by its Link in hexadecimal.
    if (g.debug) text += linkText(dicLong(record, KEY("Link")));
    return text;
}

void PersonStore::followSearchMode()
{
    // The setting is a number, and any value but 0 means names only. While the mode is unchanged
    // this returns at once, so it can be called before each search without discarding the packed
    // texts.
    const bool nameOnly = tavo.searchNameOnly != 0;
    if (nameOnly == searchNameOnly_) return;
    searchNameOnly_ = nameOnly;
    reset();
}

void PersonStore::sortPersons(const QString& key, bool ascending, const Array& groups, bool fullBirthday)
{
    const std::vector<int> order = personSortOrder(*this, key, ascending, groups, fullBirthday);
    // Must be set before applyOrder, as the observer reads it during that call, and emptied
    // afterwards so that a later reordering is not taken for this one.
    pendingOrder_ = order;
    applyOrder(order);
    pendingOrder_.clear();
}

void PersonStore::setSyncHooks(std::function<void(Dict&)> pre, std::function<void(Dict&)> post)
{
    pre_ = std::move(pre);
    post_ = std::move(post);
}

void PersonStore::preTrans(Dict& record)
{
    // Calling an empty std::function throws, so a store without hooks passes over them.
    if (pre_) pre_(record);
}

void PersonStore::postTrans(Dict& record)
{
    // A received record may bring a new number.
    followNumber(record);
    if (post_) post_(record);
}
