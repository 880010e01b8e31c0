/*
 * Keeps the rows of a list window in step with its store. A pass runs beginDisplay(),
 * appendToDisplay() and endDisplay() in that order. Rows are store indices, so a reorder or
 * removal outside a pass makes them stale until the next pass ends. Marks are held by the store,
 * not by the rows, and so outlast a rebuild. The object is registered as the store's observer from
 * construction to destruction, so the store must outlive it.
 */
#include "framework/list/ListState.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "framework/list/InfoLine.h"
#include "framework/store/RecordStore.h"
#include "framework/store/TableStore.h"

ListState::ListState(RecordStore& store) : store_(&store) { store_->addObserver(this); }

ListState::~ListState() { store_->removeObserver(this); }

void ListState::setSearchString(const QString& text)
{
    searchString_ = text;
    words_ = SearchWords(text);
}

int ListState::groupPositionOfFilter(int64_t filter) const
{
    const int64_t pos = filter - groupMenuPos_;
    // With a menu position of 5 and three groups, filters 5 to 7 give 0 to 2; a menu position of 0
    // or less means no filter names a group.
    if (groupMenuPos_ <= 0 || pos < 0 || pos >= groups_.size()) return -1;
    return int(pos);
}

bool ListState::compareAllStrings(int index) const
{
    return words_.isEmpty() || words_.matches(store_->preparedSearchText(index));
}

bool ListState::calcCondition(int index, const Dict& filter) const
{
    if (!compareAllStrings(index)) return false;
    // The resolved filter is reused while the same dictionary comes in. This test does not notice
    // new groups or a new condition check, which is why each pass starts and ends by dropping the
    // filter.
    if (!passFilter_ || !passFilterDic_.sameAs(filter)) {
        passFilter_ = std::make_unique<GroupFilter>(filter, groups_, conditionCheck_);
        passFilterDic_ = filter;
    }
    return passFilter_->passes(store_->dict(index));
}

void ListState::beginDisplay()
{
    // Records changed outside the store are found here, before a pass reads them.
    building_ = true;
    // The building flag is already set, so a change reported while verify() runs does not mark
    // stale the list that is about to be rebuilt.
    store_->verify();
    disp_.clear();
    disp_.reserve(store_->count());
    passFilter_.reset();
}

void ListState::appendToDisplay(int index)
{
    if (store_->contains(index)) disp_.append(index);
}

Dict ListState::recordAt(int row) const
{
    return stale_ || !disp_.valid(row) ? Dict() : store_->dict(disp_.indexAt(row));
}

void ListState::endDisplay()
{
    passFilter_.reset();
    stale_ = false;
    building_ = false;
    if (auto* table = dynamic_cast<TableStore*>(store_)) table->setDisplayRows(disp_.indices());
}

void ListState::showAll()
{
    beginDisplay();
    const bool deleted = g.showDeleted != 0;
    const int n = store_->count();
    for (int i = 0; i < n; ++i)
        if (store_->isDeleted(i) == deleted && compareAllStrings(i)) appendToDisplay(i);
    endDisplay();
}

// ---- Marks

void ListState::saveMarks(const std::vector<int>& selectedRows)
{
    store_->clearMarks();
    for (int row : selectedRows) markRow(row, true);
}

bool ListState::isRowMarked(int row) const
{
    return disp_.valid(row) && store_->isMarked(disp_.indexAt(row));
}

std::vector<int> ListState::markedRows() const { return store_->markedPlaces(disp_.indices()); }

void ListState::markRow(int row, bool mark)
{
    if (disp_.valid(row)) store_->setMarked(disp_.indexAt(row), mark);
}

void ListState::markOne(int index)
{
    store_->clearMarks();
    store_->setMarked(index, true);
}

std::vector<int> ListState::markedIndices() const
{
    // The places returned are positions in the index vector, that is rows; the loop replaces each
    // with its store index.
    std::vector<int> out = store_->markedPlaces(disp_.indices());
    for (int& row : out) row = disp_.indexAt(row);
    return out;
}

QString ListState::infoLine(int64_t selectedRows) const
{
    return infoLineText(selectedRows, disp_.size(), store_->liveCount(), store_->deletedCount(), g.debug != 0);
}

void ListState::storeChanged(RecordStore&, Change change, int)
{
    // Appending and changing in place leave every row where it is.
    if (change == Change::Record || change == Change::Appended || building_) return;
    // The handler runs once per turn to stale, and the flag is set before the call, so further
    // changes stay silent until endDisplay() clears it.
    if (!stale_) {
        stale_ = true;
        if (onStale_) onStale_();
    }
}
