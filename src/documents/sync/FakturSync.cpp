/*
 * Takes documents received from another station into the table and reports number clashes.
 * receivedFaktRecord turns the sent bytes into a record fit for this table; applyReceivedFaktur
 * then overwrites a document in place or appends a new one, keeping what is local to this list.
 * Two further functions word the messages for duplicate numbers and overwritten changes. Sorting
 * is put off: startFakturResort sets a countdown, and fakturSortTimer runs it down and sorts once.
 */
#include "documents/sync/FakturSync.h"

#include "core/tables/ReceivedRecord.h"

#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/FormArtkl.h"
#include "documents/list/FaktSort.h"
#include "documents/stock/OpenOrders.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "documents/store/FaktNew.h"
#include "framework/store/WorkingKeys.h"

#include <cstring>
#include <vector>

namespace {
// The station that gave a Link: its top byte.
int64_t stationOfLink(int32_t link) { return int64_t(uint32_t(link) >> 24); }

// What arrives of the sender's life on its machine goes; so do its sync keys.
void dropSenderKeys(Dict& received)
{
    // The keys are collected first, because removing entries while walking the dictionary would
    // upset the walk.
    std::vector<Key> transient;
    for (const DictEntry& e : received)
        if (isTransientKey(e.key)) transient.push_back(e.key);
    for (Key k : transient) received.remove(k);
    received.remove(KEY("ChangeSet"));
    received.remove(KEY("SyncArray"));
    received.remove(KEY("StructData"));
}

// The year an invoice number counts for here: that of the invoice date, or of
// the credit-note date when there is no invoice date.
int rechNrCheckYear(const FaktRecord& r)
{
    // A year before 1980 is taken as no invoice date, and the credit-note date decides instead.
    const int year = yearOfDayNumber(r.dateOld[FaktKind::rechnung]);
    return year >= 1980 ? year : yearOfDayNumber(r.dateOld[FaktKind::gutschrift]);
}
} // namespace

QString fakturSyncLabel(const FaktRecord& rec)
{
    // The year is cut to its last two digits without padding: number 123 of 2024 gives "F123/24",
    // of 2005 "F123/5".
    return fmt(QStringLiteral("F%ld/%ld"), int64_t(rec.fFakt_nr), int64_t(faktYear(rec) % 100));
}

std::optional<FaktRecord> receivedFaktRecord(const Value* structData, uint32_t link, const Dict& dictionary,
                                             QString* why)
{
    std::optional<FaktRecord> r = receivedRecordBytes(structData, link, dictionary, &FaktRecord::f_link, why);
    if (!r) return r;
    // The kind is used as an index into the 14 date slots and the list of kinds, so 14 and above
    // is refused here, before the record can reach the table.
    if (r->fStatus >= FaktKind::count) {
        if (why) *why = fmt(QStringLiteral("unbekannte Art %ld"), int64_t(r->fStatus));
        return std::nullopt;
    }
    // The sender's dictionary index means nothing here; the real one is put in when the record
    // gets its place.
    r->setFDicIdx(0);
    // The mark is the sender's own and is dropped. Whether the document is deleted is decided by
    // the dictionary's "Deleted" alone, whatever the sent bit says.
    uint16_t bits = uint16_t(r->bit & ~(recordMark | recordDeleted));
    if (dicBool(dictionary, KEY("Deleted"))) bits |= recordDeleted;
    r->bit = bits;
    return r;
}

int applyReceivedFaktur(Documents& docs, int index, const FaktRecord& rec, const Dict& receivedDict)
{
    Dict received = receivedDict;
    dropSenderKeys(received);
    // The record's Link is written into the dictionary, so the two halves cannot disagree.
    dicSetLong(received, KEY("Link"), int64_t(uint32_t(rec.f_link)));
    DocumentStore& store = docs.store();
    if (index >= 0 && store.contains(index)) {
        FaktRecord* r = docs.record(index);
        // The whole record is overwritten below, so the index that ties it to its local dictionary
        // has to be saved first.
        const int32_t dicIdx = r->fDicIdx();
        const int32_t disp = r->disp;  // the row this record's column names is the list's, not the sender's
        *r = rec;
        r->setFDicIdx(dicIdx);
        r->disp = disp;
        Dict local = docs.dict(index);
        // The stored dictionary is emptied and refilled rather than exchanged, so the record's
        // index still leads to it and keys the sender no longer has disappear.
        local.clear();
        for (const DictEntry& e : received) local.set(e.key, e.value);
    } else {
        // Without a new Link the document keeps the sender's Link and numbers, which is what lets
        // a later transfer find it again.
        index = newFaktur(docs, &rec, &received, false);
        if (index < 0) return -1;
    }
    Dict d = docs.dict(index);
    // Clearing the dictionary also removed its place in the table, so it is written again for both
    // branches.
    dicSetLong(d, KEY("StructIdx"), index);
    dicSetBool(d, KEY("Changed"), true);
    // Told only after record and dictionary are complete, so the store does not pick up a
    // half-replaced document.
    store.recordRewritten(index);
    store.setListChanged(true);
    faktAppointment(docs, d, index);
    updateFaktDates(d);
    return index;
}

QStringList duplicateNumberWarnings(Documents& docs, int index)
{
    QStringList lines;
    const FaktRecord* r = docs.record(index);
    if (!r || r->isDeleted()) return lines;
    const Dict d = docs.dict(index);
    const QString name = dicString(d, KEY("Name"));
    // Number 0 marks a draft; drafts share it freely and are not compared.
    if (r->fFakt_nr != 0) {
        const int year = faktYear(*r);
        // The document itself is excluded, or it would be reported as its own duplicate. The
        // search stays silent because the finding is returned as a line of text.
        const int other = searchFaktNr(docs, r->fFakt_nr, false, index, year);
        // The pair in brackets names the stations that gave the two Links: 0x03000012 yields 3,
        // and 0x80000001 yields 128 rather than a negative number.
        if (other >= 0)
            lines << fmt(QStringLiteral("Fakturierungs-Nr. %d aus %ld an \"%@\" ist doppelt vergeben. (%ld&%ld) --> "
                                        "Bitte korrigieren"),
                         int64_t(r->fFakt_nr), int64_t(year), name, stationOfLink(r->f_link),
                         stationOfLink(docs.record(other)->f_link));
    }
    if (r->fRech_nr() != 0) {
        // The year comes from the invoice or credit-note date, not from faktYear, because
        // checkRechNr looks at just those two dates.
        const int year = rechNrCheckYear(*r);
        const int other = checkRechNr(docs, r->fRech_nr(), index, year);
        if (other >= 0)
            lines << fmt(QStringLiteral("Rechnungs-Nr. %d aus %ld an \"%@\" ist doppelt vergeben. (%ld&%ld) --> "
                                        "Bitte korrigieren"),
                         int64_t(r->fRech_nr()), int64_t(year), name, stationOfLink(r->f_link),
                         stationOfLink(docs.record(other)->f_link));
    }
    return lines;
}

QString overwrittenFakturLine(Documents& docs, int index)
{
    // Reads the record as it stands, so it describes the local version only when called before
    // applyReceivedFaktur replaces it.
    const FaktRecord* r = docs.record(index);
    if (!r) return {};
    return fmt(QStringLiteral("Geänderter Fakturierungs-Datensatz an \"%@\" (Nr. %ld in %ld) wurde von neuerem "
                              "Datensatz überschrieben."),
               dicString(docs.dict(index), KEY("Name")), int64_t(r->fFakt_nr), int64_t(faktYear(*r)));
}

bool countsForOrders(const FaktRecord& rec)
{
    return rec.fStatus == FaktKind::auftrag || rec.fStatus == FaktKind::bestaetigung
        || rec.fStatus == FaktKind::bestellung;
}

void startFakturResort(Documents& docs, bool ordersArrived)
{
    // Each call sets the full delay again, so a run of arrivals ends in one sort after the last of
    // them.
    if (ordersArrived) docs.noteOrdersReceived();
    docs.store().setSortTimer(faktResortDelay_ms);
}

void fakturSortTimer(Documents& docs)
{
    DocumentStore& store = docs.store();
    const int64_t before = store.sortTimer();
    // Zero or less means no sort is waiting. While an edit dialog is open the countdown stands
    // still, so the table is not reordered beneath it.
    if (before <= 0 || docs.editDialogOpen()) return;
    store.setSortTimer(std::max<int64_t>(0, before - 250));
    // Each call takes off 250: a countdown of 1000 goes to 750, 500 and 250, and the fourth call
    // reaches 0 and sorts.
    if (before > 250) return;
    // The order figures are recalculated before the sort, so a sort that depends on them sees
    // current values.
    if (docs.takeOrdersReceived()) recalcAuftragBestellt(docs, false);
    sortFakturList(docs, store.table()->sortCode);
}
