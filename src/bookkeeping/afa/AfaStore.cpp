/*
 * Creates, marks, removes, sorts and searches the depreciation entries kept in the TableStore. New
 * entries with defaults and edited ones pass through markAfaChanged(), which also writes the
 * protocol line. sortAfa() builds one key per record, sorts a list of indices and only then moves
 * the records. Sort mode and direction live in the table header, where compareAfa() reads the same
 * values.
 */
#include "bookkeeping/afa/AfaStore.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/journal/BuchSortKeys.h"
#include "bookkeeping/records/ListLinks.h"
#include "bookkeeping/records/TableEntries.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "core/units/Vat.h"

#include <QElapsedTimer>
#include <algorithm>
#include <numeric>

namespace {
// The sort value of one entry. Parts a mode does not use stay 0 or empty, so they compare equal
// and the next criterion decides.
struct AfaKey {
    int64_t number = 0;
    int64_t secondary = 0;
    QString text;
};

// Gives -1, 0 or 1 by comparing instead of subtracting, since a difference could overflow: 5
// against 9 is 0 - 1 = -1.
int sign(int64_t a, int64_t b) { return (a > b) - (a < b); }

AfaKey afaKey(const AfaStore& s, int index, int mode)
{
    AfaKey k;
    const AfaRecord* r = s.record(index);
    const Dict d = s.dict(index);
    switch (mode) {
    case 0: k.number = r->kaufdatum; break;
    case 1: {
        const Value* v = d.find(KEY("ChangeTime"));
        // A missing "ChangeTime", or one that is not a date, counts as 0.0.
        k.number = orderedBits(v && v->isDate() ? v->toDate().secondsSince2001 : 0.0);
        // Among equal times, ascending order puts entries without pending keys first (0), then
        // "SyncArray" alone (1), "ChangeSet" alone (2) and both (3).
        k.secondary = (d.contains(KEY("ChangeSet")) ? 2 : 0) + (d.contains(KEY("SyncArray")) ? 1 : 0);
        break;
    }
    case 2: k.text = dicString(d, KEY("Name")); break;
    case 3: k.number = r->nettopreis; break;
    case 4: k.number = AfaStore::vatAmount(*r); break;
    case 5: k.number = r->jahre; break;
    case 6: k.text = dicString(d, KEY("Remark")); break;
    default: break;
    }
    return k;
}

int compareAfaKeys(const AfaKey& a, const AfaRecord& ra, const AfaKey& b, const AfaRecord& rb, bool ascending)
{
    int c = sign(a.number, b.number);
    if (c == 0) c = sign(a.secondary, b.secondary);
    if (c == 0) c = compareFolded(a.text, b.text);
    // Only the key is reversed. The tie-breaks below come after it, so equal entries keep the same
    // order among themselves in both directions.
    if (!ascending) c = -c;
    if (c == 0) c = sign(ra.disp, rb.disp);
    // Differing Links settle every remaining tie, so the result does not depend on std::sort,
    // which is not stable. They compare as unsigned, so a Link with the top bit set comes last.
    if (c == 0) c = sign(uint32_t(ra.afaLink), uint32_t(rb.afaLink));
    return c;
}
} // namespace

AfaStore::AfaStore(Books& books)
    : TableStore(QStringLiteral("Afa"), &recordList(ListAfa), offsetof(AfaRecord, aDicIdx),
                 offsetof(AfaRecord, afaLink)),
      books_(books)
{
}

const AfaRecord* AfaStore::record(int index) const
{
    return contains(index) ? table()->record<AfaRecord>(index) : nullptr;
}

AfaRecord* AfaStore::record(int index) { return contains(index) ? table()->record<AfaRecord>(index) : nullptr; }

int64_t AfaStore::vatAmount(const AfaRecord& r) { return grossFromNet(r.nettopreis, r.mwst) - r.nettopreis; }

Link AfaStore::nextAfaLink()
{
    return nextCounterLink(*this, QStringLiteral("AfA-Zähler am Anschlag. Bitte Quenholt Software anrufen"),
                           QStringLiteral("AfA"));
}

int AfaStore::newAfaRecord(const AfaRecord* tplRec, const Dict* tplDic, bool defaults)
{
    const Link link = defaults ? nextAfaLink() : 0;
    // The Link is drawn before anything is appended, so an exhausted counter leaves the table
    // untouched.
    if (defaults && link == 0) return -1;
    int at = -1;
    AfaRecord* r = appendEntry(*this, tplRec, tplDic, link, &AfaRecord::aDicIdx, &AfaRecord::afaLink,
                               QStringLiteral("Die Abschreibung"), &at);
    if (!r) return -1;
    // Without defaults the entry keeps what the template gave it and is not marked changed.
    if (!defaults) return at;
    r->kaufdatum = todayDayNumber();
    r->b_bit = uint16_t(tavo.euro ? (r->b_bit | afaEuro) : (r->b_bit & ~afaEuro));
    r->vongeldkontoLink = int32_t(books_.konten().findKontoLinkByKind(0));
    r->mwst = tavo.mwst[2];
    // Clears what the template brought along. In the loop 0 means none found yet, so the first
    // group of each kind that is not deleted wins, and 0 remains if there is none.
    r->geldgruppeLink = 0;
    r->gegengruppeLink = 0;
    const AccountGroupStore& groups = books_.gruppen();
    for (int i = 0; i < groups.count(); ++i) {
        const ProfitRecord* g = groups.record(i);
        if (g->bit & recordDeleted) continue;
        if (g->geld && r->geldgruppeLink == 0) r->geldgruppeLink = g->p_link;
        if (!g->geld && r->gegengruppeLink == 0) r->gegengruppeLink = g->p_link;
    }
    markAfaChanged(at);
    return at;
}

void AfaStore::markAfaChanged(int index)
{
    if (!contains(index)) return;
    setChanged(index);
    if (g.protocol)
        logMessage(fmt(QStringLiteral("AfA %lX geändert"), int64_t(uint32_t(record(index)->afaLink))));
}

void AfaStore::removeAfaRecord(int index, bool soft)
{
    // Marking is handed over as a callback, so that it runs through markAfaChanged() and its
    // protocol line.
    deleteEntry(*this, index, soft, [this](int i) { markAfaChanged(i); });
}

// Compares by the mode and direction in the header, hence in the order of the last sortAfa() as
// long as the direction is unchanged. An index out of range compares as equal.
int AfaStore::compareAfa(int a, int b) const
{
    if (!contains(a) || !contains(b) || a == b) return 0;
    const int mode = table()->sortCode;
    return compareAfaKeys(afaKey(*this, a, mode), *record(a), afaKey(*this, b, mode), *record(b),
                          table()->sortDirection != 0);
}

void AfaStore::sortAfa(int mode)
{
    QElapsedTimer clock;
    clock.start();
    RecordListHeader* h = table();
    h->sortCode = int16_t(mode);
    const int n = count();
    std::vector<AfaKey> keys(static_cast<size_t>(n));
    // Keys are built once per record, which spares the dictionary lookups in every comparison.
    for (int i = 0; i < n; ++i) keys[size_t(i)] = afaKey(*this, i, mode);
    std::vector<int> order(static_cast<size_t>(n));
    // Each place will hold the old index of the record that belongs there: prices 300, 100, 200
    // sorted ascending give 1, 2, 0.
    std::iota(order.begin(), order.end(), 0);
    const bool ascending = h->sortDirection != 0;
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        return compareAfaKeys(keys[size_t(x)], *record(x), keys[size_t(y)], *record(y), ascending) < 0;
    });
    // Has to run before recordsReordered(), which takes the order over by move.
    applyOrder<AfaRecord>(*this, order);
    recordsReordered(std::move(order));
    setListChanged(true);
    if (g.protocol)
        logMessage(fmt(QStringLiteral("Sort %ld AfA %ld = %lld ms"), int64_t(n), int64_t(mode),
                       int64_t(clock.elapsed())));
}

QString AfaStore::searchText(const Dict& record) const
{
    // One line per field, so that a word is found within a field, never across two.
    return dicString(record, KEY("Name")) + QLatin1Char('\n') + dicString(record, KEY("GeldName")) + QLatin1Char('\n')
         + dicString(record, KEY("GegenName"));
}
