/*
 * Scans a store from its last record to its first, stopping at the first undeleted one with a
 * reminder strictly before today.
 */
#include "framework/list/DueReminders.h"

#include "framework/store/RecordStore.h"

bool hasDueReminder(const RecordStore& store, const Date& today)
{
    for (int i = store.count() - 1; i >= 0; --i) {
        if (store.isDeleted(i)) continue;
        const Value* r = store.dict(i).find(KEY("RemindTime"));
        if (r && r->isDate() && r->toDate() < today) return true;
    }
    return false;
}
