/*
 * Takes in bookings, rules, accounts, account groups and depreciation entries that arrive from
 * other stations. Each kind goes through two steps: a received function checks the raw bytes and
 * gives a record or a reason for refusal, then an apply function puts record and dictionary over a
 * local row, or makes a new one when the index names none. Values that only have meaning on this
 * machine, such as the dictionary index and display column, are kept from the local row. Further
 * functions word the messages about overwritten and doubly numbered records, and the chart's order
 * is applied separately from its records.
 */
#include "bookkeeping/sync/BookkeepingSync.h"

#include "core/tables/ReceivedRecord.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "framework/store/WorkingKeys.h"

#include <QHash>
#include <cstring>
#include <vector>

namespace {
// The station that gave a Link: its top byte.
int64_t stationOfLink(int32_t link) { return int64_t(uint32_t(link) >> 24); }

// What arrives of the sender's life on its machine goes; so do its sync keys.
void dropSenderKeys(Dict& received)
{
    // The keys are collected first and removed afterwards, because removing them inside the loop
    // would change the dictionary being walked.
    std::vector<Key> transient;
    for (const DictEntry& e : received)
        if (isTransientKey(e.key)) transient.push_back(e.key);
    for (Key k : transient) received.remove(k);
    for (Key k : {KEY("ChangeSet"), KEY("SyncArray"), KEY("StructData"), KEY("OpenDialog")}) received.remove(k);
}

// The bytes of one record of type R naming the block's Link, or none with the reason.
template <class R>
std::optional<R> recordBytes(const Value* structData, uint32_t link, const Dict& dictionary, int32_t R::*linkField,
                             QString* why)
{
    std::optional<R> r = receivedRecordBytes(structData, link, dictionary, linkField, why);
    if (!r) return r;
    // The deleted bit and "Deleted" say the same here, whichever the sender set.
    const bool deleted = (r->bit & recordDeleted) || dicBool(dictionary, KEY("Deleted"));
    // The sender's mark is dropped, and the deleted bit is set if either source said so. A record
    // deleted only by its dictionary therefore leaves with the bit set, and cleanedDict later
    // writes "Deleted" from that bit, so both agree again.
    r->bit = uint16_t((r->bit & ~(recordMark | recordDeleted)) | (deleted ? recordDeleted : 0));
    return r;
}

// Puts the received dictionary's entries in place of the local ones (the
// dictionary's identity stays).
void replaceDict(Dict local, const Dict& received)
{
    // The parameter is a copy of the handle, not of the entries, so others holding this dictionary
    // see the new content. Clearing first also removes local keys that the sender does not have.
    local.clear();
    for (const DictEntry& e : received) local.set(e.key, e.value);
}

// The received dictionary as this machine keeps it.
Dict cleanedDict(const Dict& receivedDict, uint32_t link, bool deleted)
{
    // Works on a deep copy, so the caller's dictionary stays as received and the local one shares
    // no nested values with it. "Link" is written from the record, whatever the dictionary said.
    Dict received = receivedDict.deepCopy();
    dropSenderKeys(received);
    dicSetLong(received, KEY("Link"), int64_t(link));
    if (deleted) dicSetBool(received, KEY("Deleted"), true);
    else received.remove(KEY("Deleted"));
    return received;
}

// What every applied record gets.
void finishApplied(TableStore& list, int index)
{
    // Has to run after the entries are in place, since the clearing in replaceDict would take
    // "Changed" away again.
    Dict d = list.dict(index);
    d.remove(KEY("ChangeSet"));
    d.remove(KEY("SyncArray"));
    dicSetBool(d, KEY("Changed"), true);
    list.setMarked(index, false);
    list.setListChanged(true);
}
} // namespace

QString buchSyncLabel(const BuchRecord& rec)
{
    // Number 12 on a day in 2024 gives "B12/24". The year is not padded, so the same number in
    // 2005 gives "B12/5".
    return fmt(QStringLiteral("B%ld/%ld"), int64_t(rec.buch_nr), int64_t(yearOfDayNumber(rec.date) % 100));
}

QString regelSyncLabel(const Dict& rule) { return QStringLiteral("Rgl") + dicString(rule, KEY("Name")); }

QString kontoSyncLabel(const KontoRecord& rec) { return fmt(QStringLiteral("Kto%ld"), int64_t(rec.datev_nr)); }

QString profitSyncLabel(const ProfitRecord& rec) { return fmt(QStringLiteral("Prf%ld"), int64_t(rec.nr)); }

QString afaSyncLabel(const Dict& entry) { return QStringLiteral("AfA") + dicString(entry, KEY("Name")); }

std::optional<BuchRecord> receivedBuchRecord(const Value* structData, uint32_t link, const Dict& dictionary,
                                             QString* why)
{
    // Serves bookings and recurring rules alike, as both are BuchRecords. A number of 0 passes;
    // only negative ones are refused.
    std::optional<BuchRecord> r = recordBytes(structData, link, dictionary, &BuchRecord::b_link, why);
    if (!r) return r;
    auto refuse = [why](const QString& text) -> std::optional<BuchRecord> {
        if (why) *why = text;
        return std::nullopt;
    };
    if (r->buch_nr < 0) return refuse(fmt(QStringLiteral("unmögliche Nummer %ld"), int64_t(r->buch_nr)));
    // Both ends are allowed: 0 and 10000 pass, 10001 is refused.
    if (r->umst < 0 || r->umst > 10000)
        return refuse(fmt(QStringLiteral("unmöglicher Mwst-Satz %ld"), int64_t(r->umst)));
    // The index is a position among the sender's dictionaries and means nothing here. The apply
    // functions supply the local one.
    r->dicIdx = 0;
    return r;
}

std::optional<KontoRecord> receivedKontoRecord(const Value* structData, uint32_t link, const Dict& dictionary,
                                               QString* why)
{
    // The bytes and the link are checked first, so the range tests below only see a record that
    // belongs to this block. A refusal gives no record and, when why is set, the reason.
    std::optional<KontoRecord> r = recordBytes(structData, link, dictionary, &KontoRecord::ktoLink, why);
    if (!r) return r;
    auto refuse = [why](const QString& text) -> std::optional<KontoRecord> {
        if (why) *why = text;
        return std::nullopt;
    };
    // The VAT index names one of the seven rates; the private share is a part of the whole.
    if (r->umst_satz > 6) return refuse(fmt(QStringLiteral("unmöglicher Mwst-Index %ld"), int64_t(r->umst_satz)));
    if (r->priv_proz < 0 || r->priv_proz > 10000)
        return refuse(fmt(QStringLiteral("unmöglicher Privatanteil %ld"), int64_t(r->priv_proz)));
    r->kDicIdx = 0;
    return r;
}

std::optional<ProfitRecord> receivedProfitRecord(const Value* structData, uint32_t link, const Dict& dictionary,
                                                 QString* why)
{
    // Has no range tests: a group is accepted as soon as its bytes and link fit.
    std::optional<ProfitRecord> r = recordBytes(structData, link, dictionary, &ProfitRecord::p_link, why);
    if (r) r->pDicIdx = 0;
    return r;
}

std::optional<AfaRecord> receivedAfaRecord(const Value* structData, uint32_t link, const Dict& dictionary,
                                           QString* why)
{
    std::optional<AfaRecord> r = recordBytes(structData, link, dictionary, &AfaRecord::afaLink, why);
    if (!r) return r;
    auto refuse = [why](const QString& text) -> std::optional<AfaRecord> {
        if (why) *why = text;
        return std::nullopt;
    };
    // The months and the VAT of an asset are worked out from these.
    if (r->jahre < 0 || r->jahre > 20) return refuse(fmt(QStringLiteral("unmögliche Jahre %ld"), int64_t(r->jahre)));
    if (r->mwst < 0 || r->mwst > 10000)
        return refuse(fmt(QStringLiteral("unmöglicher Mwst-Satz %ld"), int64_t(r->mwst)));
    r->aDicIdx = 0;
    return r;
}

int applyReceivedBuch(BookingStore& list, int index, const BuchRecord& rec, const Dict& receivedDict)
{
    // The list may be the journal or the recurring rules. Nothing in this function asks for a new
    // sort or new totals, so that is left to the caller; startBuchResort covers the journal's
    // order.
    const Dict received = cleanedDict(receivedDict, uint32_t(rec.b_link), rec.bit & recordDeleted);
    if (index >= 0 && list.contains(index)) {
        list.storeRecord(index, rec);  // keeps the display column, the mark and the dictionary index
        replaceDict(list.dict(index), received);
    } else {
        // An index that is negative or outside the list means the record is new here. The returned
        // index is then that of the new row, or -1 when none could be made.
        index = list.newBuchRecord(&rec, &received, false);
        if (index < 0) return -1;
    }
    finishApplied(list, index);
    return index;
}

int applyReceivedKonto(Books& books, int index, const KontoRecord& rec, const Dict& receivedDict)
{
    AccountStore& list = books.konten();
    const Dict received = cleanedDict(receivedDict, uint32_t(rec.ktoLink), rec.bit & recordDeleted);
    if (index >= 0 && list.contains(index)) {
        KontoRecord* r = list.record(index);
        // The new content is put together in a copy and stored in one assignment. Without the
        // local kDicIdx the row would lose its dictionary, as the received record carries 0 there.
        KontoRecord n = rec;
        n.disp = r->disp;
        n.kDicIdx = r->kDicIdx;
        n.listPosition = r->listPosition;  // the chart's order changes only through the order carrier
        // The received mark was cleared in recordBytes, so this brings in the local one only.
        // finishApplied then takes it off through setMarked, which finds the bit as it was on this
        // machine.
        n.bit = uint16_t(n.bit | (r->bit & recordMark));
        *r = n;
        replaceDict(list.dict(index), received);
    } else {
        index = list.newKontoEntry(&rec, &received, false);
        if (index < 0) return -1;
    }
    finishApplied(list, index);
    return index;
}

int applyReceivedProfit(Books& books, int index, const ProfitRecord& rec, const Dict& receivedDict)
{
    AccountGroupStore& list = books.gruppen();
    const Dict received = cleanedDict(receivedDict, uint32_t(rec.p_link), rec.bit & recordDeleted);
    if (index >= 0 && list.contains(index)) {
        ProfitRecord* r = list.record(index);
        // Same scheme as for accounts: display column, dictionary index, list position and mark
        // come from the local row, the rest from the sender.
        ProfitRecord n = rec;
        n.disp = r->disp;
        n.pDicIdx = r->pDicIdx;
        n.listPosition = r->listPosition;
        n.bit = uint16_t(n.bit | (r->bit & recordMark));
        *r = n;
        replaceDict(list.dict(index), received);
    } else {
        index = list.newProfitEntry(&rec, &received, false);
        if (index < 0) return -1;
    }
    finishApplied(list, index);
    return index;
}

int applyReceivedAfa(Books& books, int index, const AfaRecord& rec, const Dict& receivedDict)
{
    AfaStore& list = books.afa();
    const Dict received = cleanedDict(receivedDict, uint32_t(rec.afaLink), rec.bit & recordDeleted);
    if (index >= 0 && list.contains(index)) {
        AfaRecord* r = list.record(index);
        // Only the display column and the dictionary index are carried over from the local row; an
        // AfaRecord gets no list position here.
        AfaRecord n = rec;
        n.disp = r->disp;
        n.aDicIdx = r->aDicIdx;
        *r = n;
        replaceDict(list.dict(index), received);
    } else {
        index = list.newAfaRecord(&rec, &received, false);
        if (index < 0) return -1;
    }
    finishApplied(list, index);
    return index;
}

QString overwrittenBuchLine(const BookingStore& list, int index)
{
    // Name, number and year are read from the list, so the line has to be made before the received
    // record is applied; afterwards it would name the new content. An index without a record gives
    // an empty string.
    const BuchRecord* r = list.record(index);
    if (!r) return {};
    const QString name = dicString(list.dict(index), KEY("Name"));
    if (list.recurring())
        return fmt(QStringLiteral("Geänderte regelmäßige Buchung \"%@\" wurde von neuerem Datensatz überschrieben."),
                   name);
    return fmt(QStringLiteral("Geänderte Buchung \"%@\" (Nr. %d aus %ld) wurde von neuerem Datensatz überschrieben."),
               name, int64_t(r->buch_nr), int64_t(yearOfDayNumber(r->date)));
}

QString overwrittenKontoLine(const Books& books, int index)
{
    const KontoRecord* r = books.konten().record(index);
    if (!r) return {};
    return fmt(QStringLiteral("Geändertes Konto \"%@\" (Nr. %d) wurde von neuerem Datensatz überschrieben."),
               dicString(books.konten().dict(index), KEY("Name")), int64_t(r->datev_nr));
}

QString overwrittenProfitLine(const Books& books, int index)
{
    const ProfitRecord* r = books.gruppen().record(index);
    if (!r) return {};
    return fmt(QStringLiteral("Geänderte Kontengruppe \"%@\" (Nr. %d) wurde von neuerem Datensatz überschrieben."),
               dicString(books.gruppen().dict(index), KEY("Name")), int64_t(r->nr));
}

QString overwrittenAfaLine(const Books& books, int index)
{
    // The line uses no field of the record, only the dictionary, so it is enough to know that the
    // index exists.
    if (!books.afa().contains(index)) return {};
    return fmt(QStringLiteral("Geänderte Abschreibung \"%@\" wurde von neuerem Datensatz überschrieben."),
               dicString(books.afa().dict(index), KEY("Name")));
}

QString duplicateBuchLine(const BookingStore& list, int index)
{
    const BuchRecord* r = list.record(index);
    // Rules, deleted bookings and bookings numbered 0 cannot be duplicates, so they give no line.
    if (!r || list.recurring() || (r->bit & recordDeleted) || r->buch_nr == 0) return {};
    const int year = yearOfDayNumber(r->date);
    // The search is limited to the booking's own year: number 12 in 2023 and number 12 in 2024 do
    // not clash. The index is passed so that the booking is not found as its own duplicate.
    const int other = list.findBuchungByNr(r->buch_nr, false, index, year);
    if (other < 0) return {};
    // The bracket names the stations that gave the two links, this booking's first. Links
    // 0x03000005 and 0x81000001 show as (3&129).
    return fmt(QStringLiteral("Buchung-Nr. %d aus %ld \"%@\" ist doppelt vergeben. (%ld&%ld) --> Bitte korrigieren"),
               int64_t(r->buch_nr), int64_t(year), dicString(list.dict(index), KEY("Name")),
               stationOfLink(r->b_link), stationOfLink(list.record(other)->b_link));
}

QString duplicateKontoLine(const Books& books, int index)
{
    const AccountStore& list = books.konten();
    const KontoRecord* r = list.record(index);
    if (!r || (r->bit & recordDeleted)) return {};
    // Account numbers have to be unique across the whole chart, so no year is involved, and 0 is
    // not exempt as it is for bookings.
    const int other = list.findKontoByNr(r->datev_nr, false, index);
    if (other < 0) return {};
    return fmt(QStringLiteral("Konto-Nr. %d \"%@\" ist doppelt vergeben. (%ld&%ld) --> Bitte korrigieren"),
               int64_t(r->datev_nr), dicString(list.dict(index), KEY("Name")), stationOfLink(r->ktoLink),
               stationOfLink(list.record(other)->ktoLink));
}

QString duplicateProfitLine(const Books& books, int index)
{
    const AccountGroupStore& list = books.gruppen();
    const ProfitRecord* r = list.record(index);
    if (!r || (r->bit & recordDeleted)) return {};
    // Only the existence of a second group matters, as this line names no stations.
    if (list.findProfitByNr(r->nr, false, index) < 0) return {};
    return fmt(QStringLiteral("Kontengruppen-Nr. %d \"%@\" ist doppelt vergeben. --> Bitte korrigieren"),
               int64_t(r->nr), dicString(list.dict(index), KEY("Name")));
}

bool applyKontoOrder(Books& books, const Array& order)
{
    // Brings the wanted account to each place in turn by swapping. With links 10, 20, 30, 40 and
    // the order 30, 10, the first step gives 30, 20, 10, 40 and the second 30, 10, 20, 40.
    // Accounts the order does not name stay in the table, though a swap may move them down. The
    // order may be shorter or longer than the chart; only the places both have are handled.
    AccountStore& list = books.konten();
    const int n = std::min<int>(int(order.size()), list.count());
    if (n <= 0) return false;
    KontoRecord* base = list.table()->record<KontoRecord>(0);
    QHash<int32_t, int> where;  // Link -> index, kept up to date with the swaps
    // If a link occurs twice, the first row keeps the entry.
    for (int i = 0; i < list.count(); ++i)
        if (!where.contains(base[i].ktoLink)) where.insert(base[i].ktoLink, i);
    bool moved = false;
    for (int i = 0; i < n; ++i) {
        const Value v = order.at(i);
        // A place whose entry is no integer or names an unknown link keeps its account, because
        // later swaps only touch places further down.
        if (!v.isInteger()) continue;
        const int32_t link = int32_t(uint32_t(v.toInt64()));
        if (base[i].ktoLink == link) continue;
        const int j = where.value(link, -1);
        if (j <= i) continue;  // none further down (or taken by an earlier place already)
        // The whole record moves, its dictionary index included, so each account keeps its own
        // dictionary.
        std::swap(base[i], base[j]);
        std::swap(base[i].disp, base[j].disp);  // the display column stays where it is
        where.insert(base[i].ktoLink, i);
        where.insert(base[j].ktoLink, j);
        moved = true;
    }
    // When the accounts already stand in the wanted order, their stored positions are left alone
    // and the list is not flagged as changed.
    if (!moved) return false;
    // Every row is renumbered from 1, not only those that moved. The cap keeps the value within
    // int16_t: row index 40000 gets 32767 instead of a wrapped negative number.
    for (int i = 0; i < list.count(); ++i) base[i].listPosition = int16_t(std::min(i + 1, 0x7FFF));
    list.tableReordered();
    list.setListChanged(true);
    return true;
}

void startBuchResort(Books& books)
{
    // The running balances can no longer be taken as being in order once bookings were applied.
    // Only the timer is set here, so the journal is not yet sorted when this returns.
    books.ctx().saldoInOrder = false;
    books.bookings().setSortTimer(buchResortDelay_ms);
}
