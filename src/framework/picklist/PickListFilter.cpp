/*
 * Decides whether one store record shows under a pick list's numbered filter. The record's own
 * state is tested first, and the search, wrapped in a lambda, runs only when that passes.
 */
#include "framework/picklist/PickListFilter.h"

#include "core/access/RecordAccess.h"
#include "core/neighbours/SyncServices.h"
#include "framework/store/RecordStore.h"

bool pickListPasses(const RecordStore& store, int index, int64_t filter, const PickListFilterContext& c)
{
    if (!store.contains(index)) return false;
    const bool deleted = store.isDeleted(index);
    const auto search = [&] { return !c.matchesSearch || c.matchesSearch(index); };
    switch (filter) {
    case 0: {
        // This is an equality, so with showDeleted on, the records not deleted drop out.
        if (deleted != c.showDeleted) return false;
        const Dict r = store.dict(index);
        if (dicBool(r, KEY("Hide"))) return false;
        if (c.hideConditions && dicBool(r, KEY("GroupCondition"))) return false;
        if (c.isShow && !c.isShow(r)) return false;
        return search();
    }
    case 1: {
        if (deleted) return false;
        const Dict r = store.dict(index);
        const Value* t = r.find(KEY("RemindTime"));
        // A record without a date in "RemindTime" is never due, nor is one whose time equals now.
        return t && t->isDate() && t->toDate() < c.now && search();
    }
    case 2: return !deleted && dicBool(store.dict(index), KEY("Changed")) && search();
    case 3: return syncServices().hasSyncPending(store.dict(index)) && search();
    case 4: return !deleted && store.isMarked(index) && search();
    case 5: return deleted && search();
    default: return false;
    }
}
