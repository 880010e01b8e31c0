/*
 * Moves the records of a dictionary list between its store and the partners, with the store, root
 * and naming supplied as functions in Setup. Sending runs through walkPending, whose handler
 * prepares each record with preTrans, sends it and files it again by the outcome. Receiving first
 * settles acknowledgements, then strips and checks a data block, resolves a conflict with a
 * pending local change, and merges or appends the record. Both directions stop early while the
 * store is held back, except that acknowledgements are still counted.
 */
#include "sync/dispatch/StoreList.h"

#include "core/access/RecordAccess.h"
#include "core/archive/KeyedArchiveReader.h"
#include "core/text/Format.h"
#include "framework/store/DictStore.h"
#include "sync/block/SerialTime.h"
#include "sync/connection/SyncConnection.h"
#include "sync/dispatch/SyncCommand.h"
#include "sync/site/SyncHost.h"
#include "sync/site/SyncSite.h"
#include "sync/tracking/ChangeTracking.h"
#include "sync/tracking/ClientList.h"

#include <algorithm>
#include <vector>

namespace {
// Keys of a record's life on one machine: what arrives of them is dropped, and
// the local record keeps its own.
const std::vector<Key>& localKeys()
{
    static const std::vector<Key> keys = {KEY("OpenDialog"), KEY("Mark"),       KEY("Changed"), KEY("GroupsBits"),
                                          KEY("InUse"),      KEY("Aktiv"),      KEY("OrgDataIdx"), KEY("LastPos"),
                                          KEY("StructIdx"),  KEY("Debug"),      KEY("WasRemind")};
    return keys;
}
} // namespace

StoreList::StoreList(Setup setup) : setup_(std::move(setup)) {}

RecordStore* StoreList::store() { return setup_.store ? setup_.store() : nullptr; }

uint32_t StoreList::fileId()
{
    const Dict root = setup_.root ? setup_.root() : Dict();
    return low32(root.value(KEY("FileId")).toInt64());
}

QString StoreList::nameOf(const Dict& record) const
{
    return setup_.name ? setup_.name(record) : dicString(record, KEY("Name"));
}

// ---- Sending

int StoreList::sendPass(SyncSite& site, bool deletedPass)
{
    DictStore* s = setup_.store ? setup_.store() : nullptr;
    if (!s) return 0;
    SyncHost& host = site.host();
    // Returning before walkPending leaves the queue as it is, so the pending records wait for a
    // later pass.
    if (s->syncHeldBack()) {
        if (host.debug()) host.log(fmt(QStringLiteral("Listbox is open / baseWin = 0x%lX"), int64_t(setup_.command)));
        return 0;
    }
    const uint32_t file = fileId();
    int sent = 0;
    HeldRecords later;
    // Answers false when the pass must stop (a partner's buffer is full).
    auto handle = [&](Link link) {
        const int i = s->indexOfLink(link);
        // The Link may have outlived its record; forgetting it keeps the index from offering it
        // again.
        if (i < 0) {
            pending().forget(link);
            return true;
        }
        Dict record = s->dict(i);
        site.pruneStations(record);
        if (!hasSyncPending(record)) {
            pending().forget(link);
            return true;
        }
        const bool deleted = dicBool(record, KEY("Deleted"));
        if (dicBool(record, KEY("OpenDialog")) && !dicBool(record, KEY("SyncAlways"))) {
            later.push_back({link, deleted});
            return true;
        }
        // Has to come before sendRecord, so that the record goes out in its prepared form.
        s->preTrans(record);
        SyncSite::SendStop stop = SyncSite::SendStop::None;
        sent += site.sendRecord(record, setup_.command, uint32_t(link), file,
                                fmt(QStringLiteral("Lst%@"), dicString(record, KEY("Name"))), nullptr, &stop);
        // Receives the stop reason too, because where the record waits next depends on how the
        // sending ended.
        site.placePending(*this, link, record, deleted, stop);
        return stop != SyncSite::SendStop::BufferFull;
    };
    walkPending(site, deletedPass, handle, later);
    if (sent) s->setListChanged(true);
    return sent;
}

// ---- Receiving

void StoreList::applyOrder(DictStore& s, const Array& order)
{
    Array data = s.data();
    auto& items = data.items();
    // Surplus entries on either side are ignored: order numbers beyond the list's length are not
    // looked at, and records beyond the order's length are only shifted.
    const size_t n = std::min(items.size(), size_t(order.size()));
    for (size_t i = 0; i < n; ++i) {
        const int64_t want = order.at(int(i)).toInt64();
        // Searches from position i on, since the places before it are settled. Links 5, 7, 9 with
        // the order 9, 5 become 9, 5, 7: the first step moves 9 to the front, the second finds 5
        // already in place. A number that is not found leaves position i as it is.
        for (size_t j = i; j < items.size(); ++j) {
            if (!items[j].isDict() || dicLong(items[j].toDict(), KEY("Link")) != want) continue;
            // Rotating puts record j at position i and shifts those between by one, so the others
            // keep their relative order; a swap would not.
            if (j != i) std::rotate(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(j),
                                    items.begin() + std::ptrdiff_t(j + 1));
            break;
        }
    }
    s.reset();
}

int StoreList::receive(SyncSite& site, SyncConnection& from, const SyncBlockHeader& h, const QByteArray& content,
                       uint32_t)
{
    DictStore* s = setup_.store ? setup_.store() : nullptr;
    if (!s) return SYNC_RET_NO_ACK;
    SyncHost& host = site.host();
    const int64_t station = from.clientNo();
    const uint32_t result = resultOf(h.bef);

    if (h.fileId != fileId()) {
        host.log(fmt(QStringLiteral("Falsche Listbox-Daten-Basis %lX != %lX"), int64_t(h.fileId), int64_t(fileId())));
        // A wrong file is shown to the user only for data blocks; acknowledgements are just
        // logged. The fixed key ties the report to the command and not to a single record, so all
        // records of the list share it.
        if (result == 0 && site.reportOnce(setup_.command, 0xFFFFFFFFu))
            host.errorLine(QStringLiteral("Falsche Daten-Basis!\nDie Datei wurde nicht vom Server auf den Client kopiert"),
                           true);
        return SYNC_RET_WRONG_FILEID;
    }
    const Link link = Link(h.recId);
    const int index = s->indexOfLink(link);

    // Counted whether or not the record's dialog is open.
    if (result != 0) return acknowledge(host, *s, index, station, h, content, result);
    if (s->syncHeldBack()) {
        host.log(fmt(QStringLiteral("Listbox is open / baseWin = 0x%lX"), int64_t(setup_.command)));
        return SYNC_RET_DIALOG_OPEN;
    }

    QString why;
    const Value decoded = readKeyedArchive(content, &why);
    Dict received = decoded.isDict() ? decoded.toDict() : Dict();
    const Value* linkValue = decoded.isDict() ? received.find(KEY("Link")) : nullptr;
    // A recId of 0 is refused even if the dictionary's Link is 0 as well. The Link is compared in
    // 64 bits, so 0x100000005 does not pass for record 5 although its low 32 bits match.
    if (!decoded.isDict() || !linkValue || !linkValue->isInteger() || h.recId == 0
        || uint64_t(linkValue->toInt64()) != uint64_t(h.recId)) {
        // A reason given by the archive reader takes precedence; these texts only fill in when it
        // left none.
        if (why.isEmpty()) why = decoded.isDict() ? QStringLiteral("Link passt nicht") : QStringLiteral("kein Datensatz");
        host.logError(fmt(QStringLiteral("%@: Datensatz %07lX von Client %ld verworfen: %@"), setup_.title,
                          int64_t(h.recId), station, why));
        if (site.reportOnce(setup_.command, h.recId))
            host.errorLine(fmt(QStringLiteral("Ein empfangener %@-Datensatz von %@ ist beschädigt und wurde nicht "
                                              "übernommen."),
                               setup_.title, from.clientName()),
                           true);
        return SYNC_RET_NO_ACK;
    }
    // Stripped before the record splits into the replace and append paths, so neither can take
    // over the sender's working or sync keys.
    received.remove(KEY("StructData"));
    for (Key k : localKeys()) received.remove(k);
    clearSyncKeys(received);

    const int64_t own = ClientList(host).station();
    Dict applied;
    if (index >= 0) {
        Dict local = s->dict(index);
        // Times are compared only when a local change is still pending; otherwise the received
        // record is taken whatever its change time.
        if (hasSyncPending(local)) {
            const int64_t localSeconds = changeTimeSeconds(local);
            int64_t later = 0;
            if (localCopyWins(local, h.changetime, own, station, &later)) {
                if (host.protocol() || host.debug())
                    host.log(fmt(QStringLiteral("Lokaler Datensatz(%@/%@) ist neuer als empfangener Datensatz(%@)"),
                                 localSecondsText(localSeconds), syncStateText(host, local),
                                 localSecondsText(localSeconds - later)));
                return SYNC_RET_TARGET_NEWER;
            }
            // Read before clearChangeSet, while the local record still shows whom it was waiting
            // for. The test for station >= 0 keeps a negative number from becoming a huge unsigned
            // one in the cast.
            const IndexSet waiting = local.value(KEY("ChangeSet")).toIndexSet();
            if ((station >= 0 && waiting.contains(uint64_t(station))) || awaitsStation(local, station))
                host.errorLine(fmt(QStringLiteral("Geänderter %@-Datensatz \"%@\" wurde von neuerem Datensatz "
                                                  "überschrieben."),
                                   setup_.title, nameOf(local)),
                               true);
            clearChangeSet(host, local);
        }
        // The local working keys are set aside because clear() empties the whole record. Local
        // {Name: A, Note: x, Mark: 1} and received {Name: B} give {Name: B, Mark: 1}: Note
        // vanishes since the partner no longer has it, while Mark survives.
        Dict kept;
        for (Key k : localKeys())
            if (const Value* v = local.find(k)) kept.set(k, *v);
        local.clear();
        for (const DictEntry& e : received) local.set(e.key, e.value);
        for (const DictEntry& e : kept) local.set(e.key, e.value);
        s->recordReplaced(index);
        applied = local;
    } else {
        const Value added = s->addListEntry(&received, false);
        // Nothing was added, so this leaves before the index, the sync time and the other clients
        // are touched, and no acknowledgement goes out.
        if (!added.isDict()) return SYNC_RET_NO_ACK;
        applied = added.toDict();
    }
    // Forgetting comes before noteMarked, so the entry of the replaced change is gone when the
    // server registers the record for the other clients.
    pending().forget(link);
    clearSyncKeys(applied);
    s->setListChanged(true);
    host.noteSynced();
    setLastSyncTime(host, station);
    if (own == 1) {
        // The server passes it on to every other client.
        markChanged(host, applied, station);
        site.noteMarked(applied);
    }
    // An order record is stored like any other first; then, on a machine with a valid station, its
    // array also rearranges the list.
    if (own > 0 && s->syncOrder()) {
        if (const Value* order = applied.find(KEY("Order")); order && order->isArray()) {
            host.log(QStringLiteral("Tab-reorder Start"));
            applyOrder(*s, order->toArray());
            host.log(QStringLiteral("Tab-reorder End"));
        }
    }
    s->postTrans(applied);
    site.touched(*this);
    return SYNC_RET_OK;
}
