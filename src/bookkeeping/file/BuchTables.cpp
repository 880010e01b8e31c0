/*
 * Keeps the records of the bookkeeping tables and their dictionaries in the root matched to each
 * other. The link between them is an index in each record, which checkTableDictionaries must have
 * found valid before the other steps use it. Tidying then walks the dictionaries and leaves one
 * note per record; removal combines the notes with the network role and closes the gaps in records
 * and dictionaries together. The consistency check changes no record and only reports bookings
 * that share a dictionary and dictionaries without a booking.
 */
#include "bookkeeping/file/BuchTables.h"

#include "bookkeeping/records/AfaRecord.h"
#include "bookkeeping/records/KontoRecord.h"
#include "bookkeeping/records/ProfitRecord.h"
#include "core/access/RecordAccess.h"
#include "core/shell/ProgressWindow.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordLists.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "framework/store/Link.h"
#include "framework/store/StoreDiagnostics.h"
#include "framework/store/WorkingKeys.h"

#include <algorithm>
#include <cstring>

const std::vector<BuchTable>& buchTables()
{
    // The order counts: LoadedBuchNotes stores its notes by position, and the bookings are taken
    // as the first entry elsewhere. A further table also needs a further place in perRecord.
    static const std::vector<BuchTable> tables = {
        {ListBuch, KEY("BuchArray"), offsetof(BuchRecord, dicIdx), offsetof(BuchRecord, b_link),
         QStringLiteral("Buchungen")},
        {ListRegel, KEY("RegelArray"), offsetof(BuchRecord, dicIdx), offsetof(BuchRecord, b_link),
         QStringLiteral("regelmäßigen Buchungen")},
        {ListKonto, KEY("KontoArray"), offsetof(KontoRecord, kDicIdx), offsetof(KontoRecord, ktoLink),
         QStringLiteral("Konten")},
        {ListProfit, KEY("ProfitArray"), offsetof(ProfitRecord, pDicIdx), offsetof(ProfitRecord, p_link),
         QStringLiteral("Kontengruppen")},
        {ListAfa, KEY("AfaArray"), offsetof(AfaRecord, aDicIdx), offsetof(AfaRecord, afaLink),
         QStringLiteral("Abschreibungen")},
    };
    return tables;
}

Array tableArray(Dict& root, const BuchTable& table)
{
    const Value* v = root.find(table.arrayKey);
    // A value of another type under the key is treated like a missing one and replaced by an empty
    // array.
    if (v && v->isArray()) return v->toArray();
    Array fresh;
    // The array is put into the root before it is returned, as callers change what they get and do
    // not store it again.
    root.set(table.arrayKey, Value(fresh));
    return fresh;
}

namespace {
RecordListHeader& programTable(ListKind kind) { return recordList(kind); }
} // namespace

IoResult checkTableDictionaries(Dict& root, const QString& path) { return checkTableDictionaries(root, path, programTable); }

IoResult checkTableDictionaries(Dict& root, const QString& path, const BuchTableOf& tableOf)
{
    for (const BuchTable& t : buchTables()) {
        const RecordListHeader& h = tableOf(t.kind);
        const Value* v = root.find(t.arrayKey);
        // A missing array counts as 0 entries and so fits only an empty table; unlike tableArray,
        // the check creates nothing.
        const int64_t dicts = v && v->isArray() ? v->toArray().size() : 0;
        // Spare dictionaries are accepted: 3 records with 5 entries pass as long as each index
        // lies between 0 and 4. Two records with the same index pass too.
        bool fits = h.size <= dicts;
        for (int64_t i = 0; fits && i < h.size; ++i) {
            const int32_t d = recordDicIdx(h.recordAt(i), t.dicIdxOffset);
            fits = d >= 0 && d < dicts;
        }
        if (!fits)
            return IoResult::failure(fmt(QStringLiteral("Die Datei „%@“ ist beschädigt:|Die %@ passen nicht zu „%@“ "
                                                        "(%ld Datensätze, %ld Einträge)."),
                                         displayPath(path), t.name, t.arrayKey.text(), h.size, dicts));
    }
    return IoResult();
}

namespace {
// Removes the marked records and their dictionaries in one pass.
int compact(RecordListHeader& h, Array& dicts, size_t dicIdxOffset, const std::vector<uint8_t>& remove)
{
    // Example: records A, B, C name dictionaries 2, 0, 1 and B goes. Dictionary 0 is dropped, 1
    // moves to 0 and 2 to 1, so A now names 1 and C names 0, and h.size becomes 2.
    const int64_t n = h.size;
    std::vector<uint8_t> dropSlot(size_t(dicts.size()), 0);
    for (int64_t i = 0; i < n; ++i)
        if (remove[size_t(i)]) dropSlot[size_t(recordDicIdx(h.recordAt(i), dicIdxOffset))] = 1;
    // A dictionary that a record which stays names as well stays with it.
    for (int64_t i = 0; i < n; ++i)
        if (!remove[size_t(i)]) dropSlot[size_t(recordDicIdx(h.recordAt(i), dicIdxOffset))] = 0;
    // The new place of each dictionary that stays.
    std::vector<int32_t> newSlot(dropSlot.size(), -1);
    std::vector<Value>& items = dicts.items();
    size_t kept = 0;
    for (size_t s = 0; s < items.size(); ++s) {
        // Only dictionaries of removed records are dropped; one that no record names keeps its
        // entry and just moves up.
        if (dropSlot[s]) continue;
        newSlot[s] = int32_t(kept);
        // Skipped when the place is unchanged, as moving a value onto itself could lose it.
        if (kept != s) items[kept] = std::move(items[s]);
        ++kept;
    }
    items.resize(kept);
    int64_t out = 0;
    for (int64_t i = 0; i < n; ++i) {
        if (remove[size_t(i)]) continue;
        uint8_t* rec = h.recordAt(i);
        // Not -1 here, because the second pass above cleared the drop mark for every record that
        // stays. The old index is read before the record is moved.
        const int32_t slot = newSlot[size_t(recordDicIdx(rec, dicIdxOffset))];
        // out never runs ahead of i, so no record still to be read is overwritten.
        if (out != i) std::memmove(h.recordAt(out), rec, size_t(h.struct_size));
        setRecordDicIdx(h.recordAt(out), dicIdxOffset, slot);
        ++out;
    }
    const int removed = int(n - out);
    h.size = out;
    // Only after a removal is this place surely one of the former records, since out is then below
    // the old size.
    if (removed > 0) std::memset(h.recordAt(out), 0, size_t(h.struct_size));  // the spare record
    return removed;
}
} // namespace

int cleanLoadedTables(Dict& root)
{
    return removeDeletedRecords(root, programTable, tidyTableDictionaries(root, programTable), ownStation() != 0);
}

LoadedBuchNotes tidyTableDictionaries(Dict& root, const BuchTableOf& tableOf)
{
    LoadedBuchNotes notes;
    const Key posKey = KEY("Pos"), changeSetKey = KEY("ChangeSet"), syncKey = KEY("SyncArray"), deletedKey = KEY("Deleted");
    for (size_t n = 0; n < buchTables().size(); ++n) {
        const BuchTable& t = buchTables()[n];
        const RecordListHeader& h = tableOf(t.kind);
        Array dicts = tableArray(root, t);
        std::vector<uint8_t>& perRecord = notes.perRecord[n];
        // One note for each record, starting at 0; removal later compares this length with the
        // table to see that the notes belong to it.
        perRecord.assign(size_t(std::max<int64_t>(h.size, 0)), 0);
        for (int64_t i = 0; i < h.size; ++i) {
            Dict d = dicts.at(recordDicIdx(h.recordAt(i), t.dicIdxOffset)).toDict();
            clearChangeOpen(d);
            // Places count from 1 in record order, so the third group without "Pos" gets 3. This
            // happens before any removal, so gaps can remain.
            if (t.kind == ListProfit && !d.contains(posKey)) dicSetLong(d, posKey, i + 1);
            uint8_t note = dicBool(d, deletedKey) ? LoadedBuchNotes::deleted : 0;
            // Either key means that a change still waits to reach another machine, which in a
            // network holds back the removal.
            if (d.contains(changeSetKey) || d.contains(syncKey)) note |= LoadedBuchNotes::pending;
            perRecord[size_t(i)] = note;
        }
    }
    return notes;
}

int removeDeletedRecords(Dict& root, const BuchTableOf& tableOf, const LoadedBuchNotes& notes, bool network)
{
    int removed = 0;
    for (size_t n = 0; n < buchTables().size(); ++n) {
        const BuchTable& t = buchTables()[n];
        RecordListHeader& h = tableOf(t.kind);
        const std::vector<uint8_t>& perRecord = notes.perRecord[n];
        if (int64_t(perRecord.size()) != std::max<int64_t>(h.size, 0)) continue;  // notes of another table: nothing goes
        std::vector<uint8_t> remove(perRecord.size(), 0);
        bool any = false;
        // By note: 0 and 2 (not deleted) stay, 1 (deleted) goes, and 3 (deleted and pending) goes
        // only outside a network.
        for (size_t i = 0; i < perRecord.size(); ++i)
            if (LoadedBuchNotes::goes(perRecord[i], network)) remove[i] = any = true;
        if (!any) continue;
        Array dicts = tableArray(root, t);
        removed += compact(h, dicts, t.dicIdxOffset, remove);
    }
    return removed;
}

void checkBuchConsistency(Dict& root)
{
    progressWindow().showTimebar(QStringLiteral("Buchungs-Daten Konsistenz-Check"), 1);
    const BuchTable& t = buchTables().front();
    const RecordListHeader& h = recordList(t.kind);
    const Array dicts = tableArray(root, t);
    if (h.size != dicts.size()) redLine(fmt(QStringLiteral("w->size = %ld [buchArray count] = %ld"), h.size, dicts.size()));
    // Holds for each dictionary the first record that names it, -1 for none. With indexes 0, 2, 2
    // and 4 dictionaries, record 2 is reported against record 1, and dictionaries 1 and 3 as
    // superfluous.
    std::vector<int64_t> owner(size_t(dicts.size()), -1);
    for (int64_t i = 0; i < h.size; ++i) {
        const BuchRecord* r = h.record<BuchRecord>(i);
        if (r->dicIdx < 0 || r->dicIdx >= dicts.size()) continue;  // refused before: cannot happen here
        // A reference into owner, so the assignment at the end of the loop claims the dictionary.
        int64_t& first = owner[size_t(r->dicIdx)];
        if (first >= 0) {
            redLine(fmt(QStringLiteral("buchArray[%ld] schon belegt b_pos1 = %ld b_nr1 = %ld b_pos2 = %ld b_nr2 = %ld"),
                        r->dicIdx, first, h.record<BuchRecord>(first)->buch_nr, i, r->buch_nr));
            // The first owner stays entered, so a third record on the same dictionary is reported
            // against the first as well.
            continue;
        }
        first = i;
    }
    for (size_t s = 0; s < owner.size(); ++s)
        if (owner[s] < 0) redLine(fmt(QStringLiteral("buchArray[%ld] ist überflüssig"), int64_t(s)));
    progressWindow().hideTimebar(QStringLiteral("End Buchungs-Daten Konsistenz-Check"));
}
