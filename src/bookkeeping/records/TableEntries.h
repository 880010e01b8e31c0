#pragma once
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/SyncServices.h"
#include "core/tables/RecordHead.h"
#include "framework/store/TableStore.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

// What the stores of fixed-size bookkeeping records (bookings, accounts,
// groups) do alike. R is the record type; dicIdx and link name its fields.

// Appends a record: the template's bytes (or zeros) with its own dictionary
// index, and a copy of the template dictionary without its sync keys and
// "OpenDialog". A Link other than 0 goes into the dictionary and the record.
// The record, or null (with a box) when there is no room; index receives its place.
template <class R>
R* appendEntry(TableStore& list, const R* tplRec, const Dict* tplDic, Link link, int32_t R::*dicIdx,
               int32_t R::*linkField, const QString& what, int* index)
{
    Dict d = tplDic ? *tplDic : Dict();
    if (link != 0) {
        d = d.deepCopy();
        dicSetLong(d, KEY("Link"), link);
    }
    int at = -1;
    list.addListEntry(&d, false, &at);
    *index = at;
    if (at < 0) {
        errBox(QStringLiteral("%1 kann nicht angelegt werden:|Es ist nicht genug Speicher frei.").arg(what));
        return nullptr;
    }
    R* r = list.table()->template record<R>(at);
    const int32_t slot = r->*dicIdx;
    if (tplRec) {
        *r = *tplRec;
        r->*dicIdx = slot;
    }
    if (link != 0) r->*linkField = int32_t(uint32_t(link));
    list.dict(at).remove(KEY("OpenDialog"));
    return r;
}

// Soft: a record not yet deleted gets the deleted bit and "Deleted" and is
// marked changed, so that the deletion reaches the other machines. Otherwise
// it is removed with its dictionary. Its mark goes first either way.
// Answers whether it stays in the list.
inline bool deleteEntry(TableStore& list, int index, bool soft, const std::function<void(int)>& markChanged)
{
    uint8_t* rec = list.contains(index) ? list.table()->recordAt(index) : nullptr;
    if (!rec) return false;
    setRecordBits(rec, uint16_t(recordBits(rec) & ~recordMark));
    Dict d = list.dict(index);
    if (soft && !dicBool(d, KEY("Deleted"))) {
        setRecordBits(rec, uint16_t(recordBits(rec) | recordDeleted));
        dicSetBool(d, KEY("Deleted"), true);
        markChanged(index);
        return true;
    }
    syncServices().clearChangeSet(d);
    list.removeAt(index);
    return false;
}

// Moves a record to another place and numbers the user's order (listPosition) again.
template <class R>
bool moveEntry(TableStore& list, int from, int to, int16_t R::*listPosition)
{
    if (!list.contains(from) || !list.contains(to)) return false;
    R* base = list.table()->template record<R>(0);
    const R moved = base[from];
    if (from < to) std::memmove(base + from, base + from + 1, size_t(to - from) * sizeof(R));
    else std::memmove(base + to + 1, base + to, size_t(from - to) * sizeof(R));
    base[to] = moved;
    for (int i = 0; i < list.count(); ++i) base[i].*listPosition = int16_t(std::min(i + 1, 0x7FFF));
    return true;
}

// Puts the records in the order of `order` (order[i]: the old place of the record now at i).
template <class R>
void applyOrder(TableStore& list, const std::vector<int>& order)
{
    if (order.empty()) return;
    R* base = list.table()->template record<R>(0);
    const std::vector<R> old(base, base + order.size());
    for (size_t i = 0; i < order.size(); ++i) base[i] = old[size_t(order[i])];
}
