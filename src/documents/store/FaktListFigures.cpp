/*
 * Keeps two caches beside the document table, both addressed by table index: rows of figures read
 * from the dictionaries, and the folded texts of the last text sort. Rows are built in one pass
 * when first asked for, then patched as the store reports changes, appends and removals. A report
 * that does not fit the cached size falls back to a rebuild. A sort must hand over its order
 * before reordered() runs, because that call consumes it.
 */
#include "documents/store/FaktListFigures.h"

#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "documents/store/DocumentStore.h"
#include "framework/store/Permute.h"

#include <algorithm>

FaktListFigures::Row FaktListFigures::read(const DocumentStore& store, int index)
{
    Row r;
    const Dict d = store.dict(index);
    r.mitarbeiter = dicLong(d, KEY("Mitarbeiter"));
    r.srcFaktNr = dicLong(d, KEY("SrcFaktNr"));
    if (const Value* v = d.find(KEY("ValutaDate")); v && v->isDate()) r.valutaDay = dayNumberOfDate(v->toDate());
    if (const Value* v = d.find(KEY("RemindTime")); v && v->isDate()) r.remindTime = v->toDate().secondsSince2001;
    return r;
}

void FaktListFigures::ensure(const DocumentStore& store) const
{
    // The size test also catches a table that grew or shrank without a report.
    if (!stale_ && int(rows_.size()) == store.count()) return;
    const int n = store.count();
    rows_.assign(size_t(n), Row());
    for (int i = 0; i < n; ++i) rows_[size_t(i)] = read(store, i);
    stale_ = false;
}

const FaktListFigures::Row& FaktListFigures::row(const DocumentStore& store, int index) const
{
    ensure(store);
    // Shared answer for an index outside the table: numbers 0, no value date, no reminder.
    static const Row none;
    return index >= 0 && index < int(rows_.size()) ? rows_[size_t(index)] : none;
}

void FaktListFigures::markStale()
{
    stale_ = true;
    texts_.clear();
    pendingOrder_.clear();
}

void FaktListFigures::follow(const DocumentStore& store, int index)
{
    if (index < 0) return;
    // The text goes even while the rows are stale, since ensure() renews only rows.
    if (index < int(texts_.size())) texts_[size_t(index)].valid = false;
    else if (index == int(texts_.size())) texts_.emplace_back();
    else texts_.clear();
    if (stale_) return;
    // An index equal to the size is an append; one further on means a report was missed, so all
    // rows are reread.
    if (index == int(rows_.size())) rows_.push_back(read(store, index));
    else if (index < int(rows_.size())) rows_[size_t(index)] = read(store, index);
    else stale_ = true;
}

void FaktListFigures::removed(int index)
{
    if (index >= 0 && index < int(texts_.size())) texts_.erase(texts_.begin() + index);
    else texts_.clear();
    if (!stale_ && index >= 0 && index < int(rows_.size())) rows_.erase(rows_.begin() + index);
    else stale_ = true;
}

void FaktListFigures::reordered()
{
    std::vector<int> order;
    // The swap empties the member, so an announced order serves one reordering only.
    order.swap(pendingOrder_);
    auto permute = [&order](auto& items) {
        // An order of another length describes a different table state and must not be applied.
        if (items.size() != order.size()) return false;
        permuteInPlace(items, order);
        return true;
    };
    if (order.empty() || !permute(texts_)) texts_.clear();
    if (stale_ || order.empty() || !permute(rows_)) stale_ = true;
}

std::vector<FaktListFigures::SortText>& FaktListFigures::sortTexts(int code, int count)
{
    if (code != sortCode_) texts_.clear();
    sortCode_ = code;
    // Added entries start with valid false, so the sort can tell which texts it still has to fold.
    texts_.resize(size_t(std::max(count, 0)));
    return texts_;
}
