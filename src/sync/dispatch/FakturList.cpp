/*
 * Sends pending documents to the partners and takes in theirs, each as a dictionary together with
 * its record bytes. sendPass gives walkPending a handler that settles one Link at a time: drop it,
 * hold it back, or send it and let placePending decide where it waits next. For a data block,
 * receive leaves the store untouched until the file, the content and the local copy have been
 * checked; then it applies the document, renews its sync marks and starts a resort. The document
 * set is asked for anew through docs_ on each call, so none is kept from one call to the next.
 */
#include "sync/dispatch/FakturList.h"

#include "core/access/RecordAccess.h"
#include "core/archive/KeyedArchiveReader.h"
#include "core/text/Format.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/Documents.h"
#include "documents/sync/FakturSync.h"
#include "sync/block/SerialTime.h"
#include "sync/connection/SyncConnection.h"
#include "sync/dispatch/SyncCommand.h"
#include "sync/site/SyncHost.h"
#include "sync/site/SyncSite.h"
#include "sync/tracking/ChangeTracking.h"
#include "sync/tracking/ClientList.h"

#include <optional>
#include <vector>

FakturList::FakturList(std::function<Documents*()> docs) : docs_(std::move(docs)) {}

uint32_t FakturList::command() const { return SYNC_FAKTUR; }

QString FakturList::title() const { return QStringLiteral("Fakturierung"); }

RecordStore* FakturList::store()
{
    Documents* d = docs_ ? docs_() : nullptr;
    return d ? &d->store() : nullptr;
}

uint32_t FakturList::fileId()
{
    Documents* d = docs_ ? docs_() : nullptr;
    return d ? low32(d->root().value(KEY("FileId")).toInt64()) : 0;
}

// ---- Sending

int FakturList::sendPass(SyncSite& site, bool deletedPass)
{
    Documents* docs = docs_ ? docs_() : nullptr;
    if (!docs) return 0;
    DocumentStore& s = docs->store();
    const uint32_t file = fileId();
    int sent = 0;
    HeldRecords later;
    // Answers false when the pass must stop (a partner's buffer is full).
    auto handle = [&](Link link) {
        const int i = s.indexOfLink(link);
        if (i < 0) {
            pending().forget(link);
            return true;
        }
        Dict record = s.dict(i);
        // The stations are pruned first, so the pending check judges only what is left; a document
        // with nothing pending is dropped from the index instead of sent.
        site.pruneStations(record);
        if (!hasSyncPending(record)) {
            pending().forget(link);
            return true;
        }
        const bool deleted = dicBool(record, KEY("Deleted"));
        // The presence of the key holds the document back, whatever its value. It goes to later
        // and not straight back to the queue, where this same pass could draw it again.
        if (record.contains(KEY("OpenDialog")) && !dicBool(record, KEY("SyncAlways"))) {
            later.push_back({link, deleted});
            return true;
        }
        const FaktRecord* r = docs->record(i);
        // This constructor copies the bytes and takes an explicit length, so zero bytes inside the
        // record do not cut it short.
        const QByteArray bytes(reinterpret_cast<const char*>(r), qsizetype(sizeof(FaktRecord)));
        SyncSite::SendStop stop = SyncSite::SendStop::None;
        sent += site.sendRecord(record, SYNC_FAKTUR, uint32_t(link), file, fakturSyncLabel(*r), &bytes, &stop);
        site.placePending(*this, link, record, deleted, stop);
        return stop != SyncSite::SendStop::BufferFull;
    };
    walkPending(site, deletedPass, handle, later);
    // Marked and announced once for the whole pass, not per document, and not at all when nothing
    // was sent.
    if (sent) {
        s.setListChanged(true);
        documentWindows().documentListChanged();
    }
    return sent;
}

// ---- Receiving

int FakturList::receive(SyncSite& site, SyncConnection& from, const SyncBlockHeader& h, const QByteArray& content,
                        uint32_t)
{
    SyncHost& host = site.host();
    if (commandOf(h.bef) != SYNC_FAKTUR) {
        host.logError(fmt(QStringLiteral("fakt::handleBonjour: Wrong bef=%lX"), int64_t(h.bef)));
        return SYNC_RET_NO_ACK;
    }
    Documents* docs = docs_ ? docs_() : nullptr;
    if (!docs) return SYNC_RET_NO_ACK;
    DocumentStore& s = docs->store();
    const int64_t station = from.clientNo();
    // For bef 0x30401, commandOf gives 0x30400, which passes the check above, and resultOf gives
    // 1, so the block is an acknowledgement; a plain 0x30400 gives 0 and is a data block.
    const uint32_t result = resultOf(h.bef);

    if (h.fileId != fileId()) {
        host.log(fmt(QStringLiteral("Falsche Faktur-Daten-Basis %lX != %lX"), int64_t(h.fileId), int64_t(fileId())));
        if (result == 0 && site.reportOnce(SYNC_FAKTUR, 0xFFFFFFFFu))
            host.errorLine(QStringLiteral("Falsche Faktur-Daten-Basis!\nDie Datei Fakturierung wurde nicht vom Server "
                                          "auf den Client kopiert"),
                           true);
        return SYNC_RET_WRONG_FILEID;
    }
    const Link link = Link(h.recId);
    int index = s.indexOfLink(link);

    // Counted whether or not the record's dialog is open.
    if (result != 0) return acknowledge(host, s, index, station, h, content, result);

    QString why;
    const Value decoded = readKeyedArchive(content, &why);
    Dict received = decoded.isDict() ? decoded.toDict() : Dict();
    std::optional<FaktRecord> rec;
    if (decoded.isDict()) rec = receivedFaktRecord(received.find(KEY("StructData")), h.recId, received, &why);
    else if (why.isEmpty()) why = QStringLiteral("kein Datensatz");
    // rec is empty both when the content is no dictionary and when the record bytes were refused,
    // so this one branch handles either case.
    if (!rec) {
        host.logError(fmt(QStringLiteral("Fakturierung: Datensatz %07lX von Client %ld verworfen: %@"),
                          int64_t(h.recId), station, why));
        if (site.reportOnce(SYNC_FAKTUR, h.recId))
            host.errorLine(fmt(QStringLiteral("Ein empfangener Fakturierung-Datensatz von %@ ist beschädigt und wurde "
                                              "nicht übernommen."),
                               from.clientName()),
                           true);
        return SYNC_RET_NO_ACK;
    }
    received.remove(KEY("StructData"));

    const int64_t own = ClientList(host).station();
    bool wasOrder = false;
    if (index >= 0) {
        // Must be read before the document is replaced: if a former order arrives as something
        // else, only this flag still tells startFakturResort that an order was involved.
        wasOrder = countsForOrders(*docs->record(index));
        Dict local = s.dict(index);
        if (local.contains(KEY("OpenDialog"))) {
            host.log(QStringLiteral("Formular is open"));
            return SYNC_RET_DIALOG_OPEN;
        }
        if (hasSyncPending(local)) {
            const int64_t localSeconds = changeTimeSeconds(local);
            int64_t later = 0;
            if (localCopyWins(local, h.changetime, own, station, &later)) {
                // The received time is worked out from the local one: with localSeconds 1000 and
                // later 30, the message shows the times for 1000 and 970.
                if (host.protocol() || host.debug())
                    host.log(fmt(QStringLiteral("Lokaler Datensatz(%@/%@) ist neuer als empfangener Datensatz(%@)"),
                                 localSecondsText(localSeconds), syncStateText(host, local),
                                 localSecondsText(localSeconds - later)));
                return SYNC_RET_TARGET_NEWER;
            }
            const IndexSet waiting = local.value(KEY("ChangeSet")).toIndexSet();
            // The message describes the local document, so it has to be built before
            // applyReceivedFaktur overwrites it.
            if ((station >= 0 && waiting.contains(uint64_t(station))) || awaitsStation(local, station))
                host.errorLine(overwrittenFakturLine(*docs, index), true);
            clearChangeSet(host, local);
        }
    }
    index = applyReceivedFaktur(*docs, index, *rec, received);
    if (index < 0) return SYNC_RET_NO_ACK;
    pending().forget(link);
    // Old marks are cleared before markChanged sets new ones; the other way round, the server
    // would wipe the marks it has just made for the other clients.
    Dict applied = docs->dict(index);
    clearSyncKeys(applied);
    host.noteSynced();
    setLastSyncTime(host, station);
    if (own == 1) {
        // The server passes it on to every other client.
        markChanged(host, applied, station);
        site.noteMarked(applied);
    }
    for (const QString& line : duplicateNumberWarnings(*docs, index)) host.errorLine(line, true);
    startFakturResort(*docs, wasOrder || countsForOrders(*docs->record(index)));
    site.touched(*this);
    return SYNC_RET_OK;
}
