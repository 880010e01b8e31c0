/*
 * Keeps the table of account groups: creating, deleting, moving, sorting and finding them. A group
 * is a fixed record plus a dictionary, and sorting rearranges the records, so an index holds only
 * until the next reorder while the Link stays. Sorting and compareProfit build the same ProfitKey
 * and share one comparison, so both agree on the order. Link searches go through a lookup that is
 * rebuilt when the table's generation has moved on; number searches scan the records.
 */
#include "bookkeeping/groups/AccountGroupStore.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/journal/BuchSortKeys.h"
#include "bookkeeping/records/ListLinks.h"
#include "bookkeeping/records/TableEntries.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {
// One sort code fills only the members it needs. The others keep 0 or an empty text, compare equal
// and so do not disturb the result.
struct ProfitKey {
    int64_t number = 0;
    int64_t secondary = 0;
    QString text;
};

int sign(int64_t a, int64_t b) { return (a > b) - (a < b); }

ProfitKey profitKey(const AccountGroupStore& s, int index, int code)
{
    ProfitKey k;
    const ProfitRecord* r = s.record(index);
    const Dict d = s.dict(index);
    switch (code) {
    case 0: k.number = r->geld; break;
    case 1: {
        const Value* v = d.find(KEY("ChangeTime"));
        // A missing or non-date "ChangeTime" is treated as 0.0, so such groups still have a
        // defined place among the dated ones.
        k.number = orderedBits(v && v->isDate() ? v->toDate().secondsSince2001 : 0.0);
        // Equal times are split by what is pending: "ChangeSet" and "SyncArray" together give 3,
        // "ChangeSet" alone 2, "SyncArray" alone 1, neither 0.
        k.secondary = (d.contains(KEY("ChangeSet")) ? 2 : 0) + (d.contains(KEY("SyncArray")) ? 1 : 0);
        break;
    }
    case 2: k.number = r->nr; break;
    case 3: k.number = r->summe; break;
    case 4: k.text = dicString(d, KEY("Name")); break;
    case 5: k.number = r->summe_aktiva; break;
    case 6: k.number = r->summe_passiva; break;
    case 7: k.number = r->soll_sum; break;
    case 8: k.number = r->haben_sum; break;
    case 9: k.number = r->soll_sum_privat; break;
    case 10: k.number = r->haben_sum_privat; break;
    case 11: k.text = dicString(d, KEY("Bemerk")); break;
    case 12: k.number = r->listPosition; break;
    default: break;
    }
    return k;
}

// The groups' direction byte means ascending when set.
int compareProfitKeys(const ProfitKey& a, const ProfitRecord& ra, const ProfitKey& b, const ProfitRecord& rb,
                      bool ascending)
{
    int c = sign(a.number, b.number);
    if (c == 0) c = sign(a.secondary, b.secondary);
    if (c == 0) {
        c = compareFolded(a.text, b.text);
    }
    // The reversal comes before the tie-breakers, so groups with equal values stand in the same
    // order ascending and descending. Moving it below them would flip the ties as well.
    if (!ascending) c = -c;
    if (c == 0) c = sign(ra.disp, rb.disp);
    // Links are compared unsigned, so one with the top bit set sorts after the small ones and not
    // before them.
    if (c == 0) c = sign(uint32_t(ra.p_link), uint32_t(rb.p_link));
    return c;
}
} // namespace

AccountGroupStore::AccountGroupStore(Books& books)
    : TableStore(QStringLiteral("Profit"), &recordList(ListProfit), offsetof(ProfitRecord, pDicIdx),
                 offsetof(ProfitRecord, p_link)),
      books_(books)
{
}

const ProfitRecord* AccountGroupStore::record(int index) const
{
    return contains(index) ? table()->record<ProfitRecord>(index) : nullptr;
}

ProfitRecord* AccountGroupStore::record(int index) { return contains(index) ? table()->record<ProfitRecord>(index) : nullptr; }

const LinkLookup& AccountGroupStore::lookup() const
{
    // The lookup maps Links to indices and is only right for one state of the table. It is
    // refilled on the first search after the generation changed, and deleted groups are left out,
    // so their Links are not found.
    if (!lookup_.isFor(generation())) {
        lookup_.clear(generation());
        for (int i = 0; i < count(); ++i)
            if (!(record(i)->bit & recordDeleted)) lookup_.add(record(i)->p_link, i);
    }
    return lookup_;
}

Link AccountGroupStore::nextProfitLink()
{
    return nextCounterLink(*this, QStringLiteral("Kontengruppen-Zähler am Anschlag. Bitte Quenholt Software anrufen"),
                           QStringLiteral("Kontengruppen"));
}

int AccountGroupStore::newProfitEntry(const ProfitRecord* tplRec, const Dict* tplDic, bool withLink)
{
    syncServices().warnNotConnected(QStringLiteral("Kontogruppennummern"));
    const Link link = withLink ? nextProfitLink() : 0;
    // A requested Link that comes back as 0 ends the call before a record is appended; 0 is
    // reserved for "no group".
    if (withLink && link == 0) return -1;
    int at = -1;
    if (!appendEntry(*this, tplRec, tplDic, link, &ProfitRecord::pDicIdx, &ProfitRecord::p_link,
                     QStringLiteral("Die Kontengruppe"), &at))
        return -1;
    if (withLink) markProfitChanged(at);
    return at;
}

void AccountGroupStore::markProfitChanged(int index)
{
    if (!contains(index)) return;
    // Like an account: stamped and queued for the other machines, not only the list marked.
    setChanged(index);
    if (g.protocol || g.debug)
        logMessage(fmt(QStringLiteral("Profit %lX geändert"), int64_t(uint32_t(record(index)->p_link))));
}

void AccountGroupStore::deleteProfitEntry(int index, bool soft)
{
    deleteEntry(*this, index, soft, [this](int i) { markProfitChanged(i); });
}

void AccountGroupStore::moveProfitEntry(int from, int to)
{
    // When moveEntry reports false, nothing is announced and the list is not marked changed.
    if (!moveEntry(*this, from, to, &ProfitRecord::listPosition)) return;
    tableReordered();
    setListChanged(true);
}

int AccountGroupStore::compareProfit(int a, int b) const
{
    if (!contains(a) || !contains(b) || a == b) return 0;
    const int code = table()->sortCode & 127;
    // Position order is ascending whatever the direction byte says, matching sortProfit, which
    // sets the byte for code 12.
    const bool ascending = code == 12 || table()->sortDirection;
    return compareProfitKeys(profitKey(*this, a, code), *record(a), profitKey(*this, b, code), *record(b), ascending);
}

void AccountGroupStore::sortProfit(int sortCode)
{
    RecordListHeader* h = table();
    // The full code is stored, while only its low seven bits choose the key.
    h->sortCode = int16_t(sortCode);
    const int code = sortCode & 127;
    if (code == 12) h->sortDirection = 1;
    const int n = count();
    std::vector<ProfitKey> keys(static_cast<size_t>(n));
    // Keys are built once for each group, so the dictionaries are not searched again in each of
    // the sort's comparisons.
    for (int i = 0; i < n; ++i) keys[size_t(i)] = profitKey(*this, i, code);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const bool ascending = h->sortDirection;
    // Only the index list is sorted. The records must stay in place until applyOrder, because the
    // comparison reads them by their old index.
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        return compareProfitKeys(keys[size_t(x)], *record(x), keys[size_t(y)], *record(y), ascending) < 0;
    });
    applyOrder<ProfitRecord>(*this, order);
    // `order` is moved away here, so applyOrder has to use it first.
    recordsReordered(std::move(order));
    setListChanged(true);
}

int AccountGroupStore::findGruppeByLink(Link link, int def) const
{
    if (link == 0) return 0;
    const int i = lookup().find(link);
    if (i >= 0) return i;
    if (g.master || g.debug) errBox(QStringLiteral("Kontengruppen-Link nicht gefunden"));
    return def;
}

int AccountGroupStore::findProfitByNr(int32_t number, bool warn, int except) const
{
    // The scan runs from the end, so of several live groups with the number the one with the
    // highest index is returned. `except` lets a caller leave out the group being edited.
    for (int i = count() - 1; i >= 0; --i) {
        const ProfitRecord* r = record(i);
        if (i != except && !(r->bit & recordDeleted) && r->nr == number) return i;
    }
    if (warn) errBox(fmt(QStringLiteral("Kontogruppen Nr. %ld|ist nicht in der Liste"), number));
    return -1;
}
