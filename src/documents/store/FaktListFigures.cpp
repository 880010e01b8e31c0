#include "documents/store/FaktListFigures.h"

#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "documents/store/DocumentStore.h"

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
    if (!stale_ && int(rows_.size()) == store.count()) return;
    const int n = store.count();
    rows_.assign(size_t(n), Row());
    for (int i = 0; i < n; ++i) rows_[size_t(i)] = read(store, i);
    stale_ = false;
}

const FaktListFigures::Row& FaktListFigures::row(const DocumentStore& store, int index) const
{
    ensure(store);
    static const Row none;
    return index >= 0 && index < int(rows_.size()) ? rows_[size_t(index)] : none;
}

void FaktListFigures::follow(const DocumentStore& store, int index)
{
    if (stale_ || index < 0) return;
    if (index == int(rows_.size())) rows_.push_back(read(store, index));
    else if (index < int(rows_.size())) rows_[size_t(index)] = read(store, index);
    else stale_ = true;
}
