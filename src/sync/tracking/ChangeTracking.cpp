/*
 * Keeps a record's two pending keys in step with the counters of the client list while the record
 * is changed, sent, acknowledged or replaced. markChanged fills the set of stations still to be
 * served, updatePending turns a station of that set into an entry for the copy sent and later
 * removes the entry, and clearChangeSet gives the set up. Dictionaries, arrays and sets taken out
 * of a Value are edited in place without being written back, so the code depends on them sharing
 * storage with the record or the settings. localCopyWins settles conflicts between two changed
 * copies.
 */
#include "sync/tracking/ChangeTracking.h"

#include "core/access/RecordAccess.h"
#include "core/text/Format.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "sync/block/SerialTime.h"
#include "sync/site/SyncHost.h"
#include "sync/tracking/ClientList.h"

#include <QStringList>
#include <algorithm>

namespace {
Key changeSetKey() { return KEY("ChangeSet"); }
Key syncArrayKey() { return KEY("SyncArray"); }

// A missing key or a value of another type reads as an empty set, so callers can iterate it or
// test for a station without a check of their own.
IndexSet changeSetOf(const Dict& record)
{
    const Value* v = record.find(changeSetKey());
    return v && v->isIndexSet() ? v->toIndexSet() : IndexSet();
}

int64_t numberOf(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isNumber() ? v->toInt64() : 0;
}
} // namespace

bool hasSyncPending(const Dict& record)
{
    // An empty "ChangeSet" counts as pending too, because the test is for the key and not for its
    // content.
    return record.contains(changeSetKey()) || record.contains(syncArrayKey());
}

void clearSyncKeys(Dict& record)
{
    record.remove(changeSetKey());
    record.remove(syncArrayKey());
}

int64_t changeTimeSeconds(const Dict& record)
{
    const Value* v = record.find(KEY("ChangeTime"));
    return v && v->isDate() ? dateToMacSeconds(v->toDate()) : 0;
}

bool localCopyWins(const Dict& local, uint32_t receivedChangeTime, int64_t ownStation, int64_t sender, int64_t* later)
{
    // The received time has 32 bits, so the local seconds are cut to the same width first. On
    // equal times station 3 keeps its copy against sender 1 (3 > 1), while station 1 gives way to
    // sender 3 (1 > 3 is false), so both end up with the same copy.
    const int64_t diff = serialDiff(low32(changeTimeSeconds(local)), receivedChangeTime);
    // Written before the decision, so the caller gets the difference even when the received copy
    // wins.
    if (later) *later = diff;
    return diff > 0 || (diff == 0 && ownStation > sender);
}

bool awaitsStation(const Dict& record, int64_t station)
{
    for (const Value& e : record.value(syncArrayKey()).toArray())
        if (e.isDict() && e.toDict().value(KEY("SyncClientID")).toInt64() == station) return true;
    return false;
}

QString localSecondsText(int64_t localSeconds)
{
    const Date d = macSecondsToDate(localSeconds);
    return dateText(d, 1) + QLatin1Char(' ') + timeText(d, 0);
}

void markChanged(SyncHost& host, Dict& record, int64_t fromStation)
{
    // Stands before the station check, so a local change gets its time on a machine without a
    // network too.
    if (fromStation == 0) record.set(KEY("ChangeTime"), Value(host.dateNow()));
    ClientList clients(host);
    if (clients.station() < 1) return;

    // The deep copy keeps the removal below from taking the sender out of the active stations in
    // the settings. With {2, 3} active, a record received from station 2 is queued for {3}.
    IndexSet queued = clients.activeClients().deepCopy();
    if (fromStation > 0) queued.remove(uint64_t(fromStation));
    // Must be read before the key is replaced below: a station already in the old set has this
    // record in its "Unsync" count and must not count it twice.
    const IndexSet before = changeSetOf(record);
    const auto& items = clients.clients().items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->isDict()) continue;
        Dict c = it->toDict();
        const int64_t no = numberOf(c, KEY("ClientNo"));
        if (no == fromStation || no < 0 || !queued.contains(uint64_t(no))) continue;
        if (before.contains(uint64_t(no))) {
            if (host.debug())
                host.log(fmt(QStringLiteral("AnzChanged: Nr: %ld %@ Anz = %ld already changed"), no,
                             dicString(c, KEY("ClientName")), numberOf(c, KEY("Unsync"))));
            continue;
        }
        dicSetLong(c, KEY("Unsync"), numberOf(c, KEY("Unsync")) + 1);
        if (host.debug())
            host.log(fmt(QStringLiteral("AnzChanged: Nr: %ld %@ Anz = %ld"), no, dicString(c, KEY("ClientName")),
                         numberOf(c, KEY("Unsync"))));
    }
    host.requestMenuRedraw();
    // On a client that receives from the server, {1} without 1 is empty; dropping the key then
    // keeps an empty set from making the record look pending.
    if (fromStation > 0 && queued.isEmpty()) record.remove(changeSetKey());
    else record.set(changeSetKey(), Value(queued));
}

void clearChangeSet(SyncHost& host, Dict& record)
{
    ClientList clients(host);
    if (clients.station() < 1 || !record.contains(changeSetKey())) return;
    // The counters come down first, since the stations to lower are read from the key that is
    // removed below.
    for (uint64_t no : changeSetOf(record).toVector()) clients.addToCounter(int64_t(no), KEY("Unsync"), -1);
    host.requestMenuRedraw();
    record.remove(changeSetKey());
}

int updatePending(SyncHost& host, Dict& record, int64_t station, int64_t time, bool add, uint32_t digest)
{
    host.noteSyncActivity(host.localSecondsNow());
    if (add) {
        if (const Value* v = record.find(changeSetKey()); v && v->isIndexSet()) v->toIndexSet().remove(uint64_t(station));
    }
    const Value* arr = record.find(syncArrayKey());
    Array entries = arr && arr->isArray() ? arr->toArray() : Array();
    auto& items = entries.items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].isDict()) continue;
        Dict e = items[i].toDict();
        if (numberOf(e, KEY("SyncClientID")) != station) continue;
        // A resend renews the station's entry instead of adding a second one, so the counter of
        // copies stays as it is. After sends at 1000 and 1010 the entry holds 1010, and an
        // acknowledgement for 1000 changes nothing.
        if (add) {
            e.set(KEY("SyncTime"), Value::int64(time));
            e.set(KEY("SyncDigest"), Value::int64(int64_t(digest)));
            return 3;
        }
        // An acknowledgement of an older copy leaves the newer one pending.
        if (low32(numberOf(e, KEY("SyncTime"))) != low32(time)) return 3;
        // A digest of 0 on either side means that none is known, and the matching time alone
        // decides.
        const int64_t sent = numberOf(e, KEY("SyncDigest"));
        if (digest != 0 && sent != 0 && uint32_t(sent) != digest) return 3;
        items.erase(items.begin() + qsizetype(i));
        // An empty array left behind would keep the record pending, as hasSyncPending looks for
        // the key.
        if (items.empty()) record.remove(syncArrayKey());
        ClientList(host).addToCounter(station, KEY("AnzUnsyncTO"), -1);
        return 3;
    }
    if (!add) return 3;
    Dict e;
    e.set(KEY("SyncClientID"), Value::int64(station));
    e.set(KEY("SyncTime"), Value::int64(time));
    e.set(KEY("SyncDigest"), Value::int64(int64_t(digest)));
    entries.append(Value(e));
    // An existing array has received the entry through append; a newly made one still has to be
    // stored in the record.
    if (!arr || !arr->isArray()) record.set(syncArrayKey(), Value(entries));
    ClientList(host).addToCounter(station, KEY("AnzUnsyncTO"), 1);
    return 3;
}

void setLastSyncTime(SyncHost& host, int64_t station)
{
    const Value c = ClientList(host).find(station);
    if (c.isDict()) {
        Dict d = c.toDict();
        d.set(KEY("LastSyncTime"), Value(host.dateNow()));
    }
    host.noteSyncActivity(host.localSecondsNow());
}

// Walks the client list and not the record's stations, so a station without a dictionary there
// adds nothing. With clients 2 and 3, a "ChangeSet" of {2, 3} and one copy for station 2, the
// answer is 3. The counters are added to and not reset here, so a full recount has to start from
// zeroed ones.
int64_t countUnsynced(SyncHost& host, const Dict& record, bool second)
{
    const Value* cs = record.find(changeSetKey());
    const Value* sa = record.find(syncArrayKey());
    if (!cs && !sa) return 0;
    ClientList clients(host);
    const Array list = clients.clients();
    int64_t n = 0;
    const IndexSet set = cs && cs->isIndexSet() ? cs->toIndexSet() : IndexSet();
    const Key copies = second ? KEY("AnzUnsyncTO2") : KEY("AnzUnsyncTO");
    for (const Value& cv : list) {
        if (!cv.isDict()) continue;
        Dict c = cv.toDict();
        const int64_t no = numberOf(c, KEY("ClientNo"));
        // The sign is tested first because a negative number cast to uint64_t would become a huge
        // index.
        if (no >= 0 && set.contains(uint64_t(no))) {
            dicSetLong(c, KEY("Unsync"), numberOf(c, KEY("Unsync")) + 1);
            ++n;
        }
        if (sa && sa->isArray())
            for (const Value& e : sa->toArray())
                if (e.isDict() && numberOf(e.toDict(), KEY("SyncClientID")) == no) {
                    dicSetLong(c, copies, numberOf(c, copies) + 1);
                    ++n;
                }
    }
    return n;
}

int64_t countUnsyncedInList(SyncHost& host, const Array& records, bool second)
{
    int64_t n = 0;
    for (const Value& v : records)
        if (v.isDict()) n += countUnsynced(host, v.toDict(), second);
    return n;
}

// "2,3[2]" means that stations 2 and 3 are still to be served and one copy is out to station 2;
// with debug a send time of 1000 turns the copy into "[2:3E8]". The set is left out without a
// station number, the copies are not.
QString syncStateText(SyncHost& host, const Dict& record)
{
    QString out;
    if (const Value* cs = record.find(changeSetKey()); cs && cs->isIndexSet() && ClientList(host).station() > 0) {
        QStringList parts;
        for (uint64_t no : cs->toIndexSet().toVector()) parts << QString::number(no);
        out = parts.join(QLatin1Char(','));
    }
    if (const Value* sa = record.find(syncArrayKey()); sa && sa->isArray())
        for (const Value& e : sa->toArray()) {
            if (!e.isDict()) continue;
            const Dict d = e.toDict();
            if (host.debug())
                out += fmt(QStringLiteral("[%ld:%lX]"), numberOf(d, KEY("SyncClientID")), numberOf(d, KEY("SyncTime")));
            else
                out += fmt(QStringLiteral("[%ld]"), numberOf(d, KEY("SyncClientID")));
        }
    return out;
}
