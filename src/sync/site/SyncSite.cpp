/*
 * Runs one machine's side of the network sync: it holds the connections, checks each partner,
 * sends changed records and hands received blocks to their list. A connection takes part once
 * checkRemote has accepted its partner's status record. Marked records collect in marked_ until
 * resolveMarked moves them into their list's pending index; sendSyncAll then runs the lists'
 * passes, sendRecord serves the partners, and placePending decides when a record is looked at
 * again. Closed connections move to closed_ and are destroyed at the next idleCheck or
 * sendSyncAll, so a connection can still finish the handler that closed it.
 */
#include "sync/site/SyncSite.h"

#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "framework/store/RecordStore.h"
#include "sync/block/SerialTime.h"
#include "sync/connection/StatusRecord.h"
#include "sync/connection/SyncConnection.h"
#include "sync/dispatch/SyncCommand.h"
#include "sync/site/SyncHost.h"
#include "sync/tracking/ChangeTracking.h"
#include "sync/tracking/ClientList.h"

#include <algorithm>

namespace {
constexpr int maxSkippedBytesLogged = 99;
constexpr int64_t clockTolerance_s = 60;

int64_t numberOf(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    // A missing key and a value that is not a number both read as 0, so callers cannot tell them
    // from a stored 0. listOfRecord relies on this and takes Link 0 as no link.
    return v && v->isNumber() ? v->toInt64() : 0;
}

// The encoded length of a block whose content has n bytes (PKCS#7 pads 1 to 8 bytes).
int64_t blockLengthFor(int64_t n) { return syncHeaderBytes + (n / 8 + 1) * 8; }

// Closing a connection changes connections_ through connectionClosed, which would break a loop
// running over the vector itself. The copied pointers stay usable, because a closed connection
// lives on in closed_ until that is cleared.
std::vector<SyncConnection*> snapshot(const std::vector<std::unique_ptr<SyncConnection>>& list)
{
    std::vector<SyncConnection*> out;
    out.reserve(list.size());
    for (const auto& c : list) out.push_back(c.get());
    return out;
}
} // namespace

SyncSite::SyncSite(SyncHost& host, const QByteArray& key, const QByteArray& iv)
    : host_(host), codec_(std::make_unique<BlockCodec>(key, iv))
{
}

// The old codec is destroyed here, so a reference obtained from codec() must not be kept across
// this call.
void SyncSite::setKey(const QByteArray& key, const QByteArray& iv) { codec_ = std::make_unique<BlockCodec>(key, iv); }

// Defined here and not in the header, because destroying the unique_ptr members needs the complete
// SyncConnection type, which the header only declares.
SyncSite::~SyncSite() = default;

// ---- Lists

void SyncSite::addList(std::unique_ptr<SyncList> list)
{
    // The pass goes through the groups in their order, each group's lists in the order they came.
    const auto after = std::upper_bound(lists_.begin(), lists_.end(), list->group(),
                                        [](SyncList::Group g, const std::unique_ptr<SyncList>& l) { return g < l->group(); });
    lists_.insert(after, std::move(list));
}

SyncList* SyncSite::listForCommand(uint32_t command) const
{
    for (const auto& l : lists_)
        if (l->command() == command) return l.get();
    return nullptr;
}

SyncList* SyncSite::listOfStore(const RecordStore& store) const
{
    for (const auto& l : lists_)
        if (l->store() == &store) return l.get();
    return nullptr;
}

// ---- Connections

SyncConnection& SyncSite::addConnection(std::unique_ptr<ByteStream> stream, bool asServer)
{
    // The connection joins the list before it is opened, so that a connectionOpened call made
    // during open already publishes it. Should it close at once, the returned reference still
    // points to a living object in closed_.
    connections_.push_back(std::make_unique<SyncConnection>(*this, std::move(stream)));
    SyncConnection& c = *connections_.back();
    c.open(asServer);
    return c;
}

bool SyncSite::mayAccept(const QString& address)
{
    int fromThere = 0;
    // Each connection in the list counts, whether or not its status was accepted. With
    // maxPerAddress at 4, a fourth connection from one address is taken and a fifth refused; when
    // both bounds are met, the total is the cause given.
    for (const auto& c : connections_) fromThere += c->peerAddress() == address ? 1 : 0;
    QString cause;
    if (int64_t(connections_.size()) >= limits_.maxConnections)
        cause = fmt(QStringLiteral("abgewiesen: schon %ld Verbindungen"), int64_t(limits_.maxConnections));
    else if (fromThere >= limits_.maxPerAddress)
        cause = fmt(QStringLiteral("abgewiesen: schon %ld Verbindungen von dieser Adresse"),
                    int64_t(limits_.maxPerAddress));
    if (cause.isEmpty()) return true;
    logBound(cause, address, QString());
    return false;
}

int64_t SyncSite::heldInputBytes() const
{
    int64_t n = 0;
    for (const auto& c : connections_) n += c->inputBuffered();
    return n;
}

// The asking connection is left out and so are closed ones, unlike heldInputBytes, which adds up
// whatever is still in the list.
int64_t SyncSite::inputHeldElsewhere(const SyncConnection& connection)
{
    int64_t n = 0;
    for (const auto& c : connections_)
        if (c.get() != &connection && c->isOpen()) n += c->inputHeld();
    return n;
}

void SyncSite::logBound(const QString& cause, const QString& address, const QString& line)
{
    const QString where = address.isEmpty() ? QStringLiteral("?") : address;
    // Cause and address together form the key, so the same cause from two addresses gives two
    // first lines. The summary text is built from captured copies, as idleCheck collects the
    // repeats long after this call has returned.
    const bool first = bounds_.note(cause + QLatin1Char('\n') + where, host_.msNow(), [cause, where](int64_t k) {
        return fmt(QStringLiteral("Sync: %ld weitere Verbindungen von %@ %@"), k, where, cause);
    });
    if (!first) return;
    host_.logError(line.isEmpty() ? fmt(QStringLiteral("Sync: Verbindung von %@ %@"), where, cause)
                                  : fmt(QStringLiteral("%@ (%@)"), line, where));
}

void SyncSite::noteDropped(const SyncConnection& connection, const QString& cause, const QString& line)
{
    logBound(cause, connection.peerAddress(), line);
}

bool SyncSite::reportUndecryptable(const SyncConnection& connection)
{
    // True only the first time for an address. A status accepted by checkRemote removes the
    // address again, so a later failure from there is reported anew.
    if (undecryptableSaid_.contains(connection.peerAddress())) return false;
    undecryptableSaid_.insert(connection.peerAddress());
    return true;
}

int SyncSite::countReadyConnections() const
{
    int n = 0;
    for (const auto& c : connections_) n += c->isOpen() && c->statusOk() ? 1 : 0;
    return n;
}

bool SyncSite::stationReady(int64_t station) const
{
    // Stricter than countReadyConnections, which does not look at wrongFileId: a partner with the
    // wrong file id counts as connected there, but its station is not ready to receive records.
    for (const auto& c : connections_)
        if (c->isOpen() && c->statusOk() && !c->wrongFileId() && c->clientNo() == station) return true;
    return false;
}

void SyncSite::closeAll()
{
    for (SyncConnection* c : snapshot(connections_)) c->close();
}

void SyncSite::idleCheck()
{
    // Cleared before the checks and outside the connections' own handlers. Connections that close
    // during the checks below therefore stay alive until the next idleCheck or sendSyncAll.
    closed_.clear();
    for (SyncConnection* c : snapshot(connections_)) c->idleCheck();
    for (const QString& line : bounds_.take(host_.msNow(), limits_.summaryInterval_ms, false)) host_.logError(line);
}

void SyncSite::setClientStatus(const QString& name, int64_t clientNo, int64_t state)
{
    ClientList(host_).setClientStatus(name, clientNo, state);
    logConnectionStatus();
}

void SyncSite::logConnectionStatus()
{
    if (!host_.protocol()) return;
    for (const auto& c : connections_)
        host_.log(fmt(QStringLiteral("Status Client=%ld Open=%ld statusOk=%ld hasSpaceAvailable=%ld wrongFileId=%ld"),
                      c->clientNo(), int64_t(c->isOpen()), int64_t(c->statusOk()), int64_t(c->hasSpaceAvailable()),
                      int64_t(c->wrongFileId())));
}

void SyncSite::publishConnections()
{
    Array rows;
    for (const auto& c : connections_) {
        Dict row;
        // The sign carries the state: station 3 is published as 3 once its status is accepted and
        // as -3 while it is not.
        row.set(KEY("ClientNo"), Value::int64(c->statusOk() ? c->clientNo() : -c->clientNo()));
        row.set(KEY("ClientName"), Value(c->clientName()));
        row.set(KEY("Id"), Value::int64(c->syncId()));
        row.set(KEY("StatusOk"), Value(c->statusOk()));
        row.set(KEY("WrongFileId"), Value(c->wrongFileId()));
        rows.append(Value(row));
    }
    host_.connectionsChanged(rows);
}

void SyncSite::connectionOpened(SyncConnection&)
{
    publishConnections();
    host_.requestMenuRedraw();
}

void SyncSite::connectionChanged(SyncConnection&) { publishConnections(); }

void SyncSite::connectionClosed(SyncConnection& connection)
{
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [&](const auto& c) { return c.get() == &connection; });
    // A second call for the same connection finds nothing and ends here, so the station is not set
    // offline twice.
    if (it == connections_.end()) return;
    // Moving the pointer keeps the object itself in place, so the reference is still good for the
    // lines below and for the caller.
    closed_.push_back(std::move(*it));
    connections_.erase(it);
    // Only a partner that held its station goes offline; a refused one never had it.
    if (connection.statusOk() && connection.clientNo() > 0)
        setClientStatus(connection.clientName(), connection.clientNo(), 0);
    publishConnections();
    host_.requestMenuRedraw();
}

bool SyncSite::logSkippedByte()
{
    // One count serves all connections of the site, and it stops rising at the limit, so from then
    // on each call answers false.
    if (skippedLogged_ >= maxSkippedBytesLogged) return false;
    ++skippedLogged_;
    return true;
}

// ---- Status

QByteArray SyncSite::makeStatusData()
{
    StatusRecord s;
    s.dataVersion = host_.dataVersion();
    s.progVersion = host_.progVersion();
    s.clientNo = ClientList(host_).station();
    s.id = host_.syncId();
    s.clientName = host_.stationName();
    return encodeStatusRecord(s);
}

bool SyncSite::checkRemote(SyncConnection& connection, const QByteArray& status, uint32_t sendtime)
{
    // A failure is said once per connection and kind, not at every retry.
    auto refuse = [&](const QString& kind, const QString& text, bool red) {
        // Only the last kind of failure is remembered. Repeated "clock" refusals show one line,
        // but "clock", then "version", then "clock" shows three; an accepted status clears the
        // memory.
        if (connection.reportedCheckFailure() != kind) {
            connection.reportedCheckFailure() = kind;
            if (!text.isEmpty()) host_.errorLine(text, red);
        }
        connection.setStatusOk(false);
        connectionChanged(connection);
        return false;
    };
    QString why;
    const std::optional<StatusRecord> partner = decodeStatusRecord(status, &why);
    if (!partner) {
        host_.logError(fmt(QStringLiteral("checkRemote: %@"), why));
        return refuse(QStringLiteral("record"), QString(), false);
    }
    // Name, number and id are stored before the checks, so a refused partner still appears under
    // its own name in the published list, with its number negated.
    connection.setClientName(partner->clientName);
    connection.setClientNo(partner->clientNo);
    connection.setSyncId(partner->id);
    host_.log(fmt(QStringLiteral("checkRemote: %@ Client=%ld Id=%lX DatVersion=%lX"), partner->clientName,
                  partner->clientNo, partner->id, partner->dataVersion));

    const int64_t own = ClientList(host_).station();
    if (!stationFits(own, partner->clientNo))
        return refuse(QStringLiteral("station"),
                      fmt(QStringLiteral("%@ meldet sich als Station %ld, die zu diesem Rechner (Station %ld) nicht "
                                         "passt. Es kann nicht synchronisiert werden."),
                          partner->clientName, partner->clientNo, own),
                      true);
    if (partner->dataVersion != host_.dataVersion())
        return refuse(QStringLiteral("version"),
                      fmt(loc(QStringLiteral("%@ verwendet eine andere Daten-Version (%@). Es kann nicht "
                                             "synchronisiert werden. Bitte aktualisieren Sie alle Programme auf "
                                             "die neueste Version.")),
                          partner->clientName, versionText(partner->dataVersion, false)),
                      false);
    const uint32_t now = low32(host_.localSecondsNow());
    // The difference is taken on the low 32 bits of the clocks, and a deviation in either
    // direction counts. A partner 60 seconds ahead is accepted, one 61 seconds ahead is refused.
    if (std::abs(serialDiff(sendtime, now)) > clockTolerance_s) {
        // The block carries only 32 bits of the partner's time. Adding the signed difference to
        // the full local time gives a complete date for the message.
        const Date theirs = macSecondsToDate(int64_t(host_.localSecondsNow()) + serialDiff(sendtime, now));
        const Date ours = host_.dateNow();
        return refuse(QStringLiteral("clock"),
                      fmt(loc(QStringLiteral("%@ hat eine andere Zeit (%@ %@) als dieser Rechner (%@ %@).\nEs kann nicht "
                                             "synchronisiert werden. Bitte stellen Sie die Uhr(en) und starten Sie "
                                             "neu.")),
                          partner->clientName, dateText(theirs, 1), timeText(theirs, 0), dateText(ours, 1),
                          timeText(ours, 0)),
                      true);
    }
    for (const auto& other : connections_) {
        if (other.get() == &connection || !other->isOpen() || !other->statusOk()) continue;
        // Two connections may share a station number only if their ids agree as well, as when the
        // same partner connects again before its old connection has closed. The same number with
        // another id is refused.
        if (other->syncId() == partner->id || other->clientNo() != partner->clientNo) continue;
        host_.log(fmt(QStringLiteral("newId=%lX oldId=%lX"), partner->id, other->syncId()));
        // The text stays empty when both partners have the same name; the refusal then shows no
        // error line and only the log has the two ids.
        QString text;
        if (other->clientName() != partner->clientName)
            text = fmt(QStringLiteral("%@ hat die gleiche Client-ID (%ld) wie %@\n%@ wird nicht angenommen."),
                       partner->clientName, partner->clientNo, other->clientName(), partner->clientName);
        return refuse(QStringLiteral("taken"), text, true);
    }
    connection.reportedCheckFailure().clear();
    // Read before the flag is set, because a partner's status can arrive again on a connection
    // already accepted. Only the change from not accepted to accepted wakes the parked records and
    // asks for a pass.
    const bool wasOk = connection.statusOk();
    connection.setStatusOk(true);
    setClientStatus(partner->clientName, partner->clientNo, 2);
    undecryptableSaid_.remove(connection.peerAddress());
    connectionChanged(connection);
    if (!wasOk) {
        // Records that waited for this partner are looked at again, at once.
        for (const auto& l : lists_) l->pending().unparkAll();
        host_.setSyncNow(true);
    }
    return true;
}

void SyncSite::removeClient(int64_t station)
{
    // The entry has to go first: pruneStations reads the active stations from the client list, so
    // records looked at again afterwards find the station gone.
    ClientList(host_).removeClient(station);
    for (const auto& l : lists_) l->pending().requeueAll();
}

// ---- Records becoming pending

void SyncSite::noteMarked(const Dict& record) { marked_.push_back(record); }

SyncList* SyncSite::listOfRecord(const Dict& record)
{
    const Link link = numberOf(record, KEY("Link"));
    if (link == 0) return nullptr;
    auto holds = [&](SyncList* l) {
        RecordStore* s = l ? l->store() : nullptr;
        if (!s) return false;
        const int i = s->indexOfLink(link);
        // The Link alone does not decide, since another list may hold a different record under the
        // same number; the entry found must be this very record.
        return i >= 0 && s->dict(i).sameAs(record);
    };
    // The list that matched last is tried first, which spares the search through the others when
    // many records of one list are marked in a row.
    if (holds(lastMarkedList_)) return lastMarkedList_;
    for (const auto& l : lists_)
        if (holds(l.get())) return lastMarkedList_ = l.get();
    return nullptr;
}

void SyncSite::resolveMarked()
{
    std::vector<Dict> marked;
    // The swap empties marked_ before the work starts, so a record marked meanwhile is kept for
    // the next call. A record that no list holds, or that has nothing pending any more, is
    // dropped.
    marked.swap(marked_);
    for (const Dict& d : marked)
        if (SyncList* l = listOfRecord(d); l && hasSyncPending(d))
            l->pending().queue(numberOf(d, KEY("Link")), dicBool(d, KEY("Deleted")));
}

void SyncSite::rebuildPending()
{
    // The marks are not needed any more, as the scan below reads each record of the stores and
    // queues the pending ones itself.
    marked_.clear();
    for (const auto& l : lists_) {
        PendingIndex& p = l->pending();
        p.clear();
        RecordStore* s = l->store();
        if (!s) continue;
        for (int i = 0; i < s->count(); ++i) {
            const Dict d = s->dict(i);
            if (hasSyncPending(d)) p.queue(numberOf(d, KEY("Link")), dicBool(d, KEY("Deleted")));
        }
    }
}

void SyncSite::recount(bool second)
{
    ClientList clients(host_);
    if (clients.station() == 0) return;
    const Key copies = second ? KEY("AnzUnsyncTO2") : KEY("AnzUnsyncTO");
    for (const Value& v : clients.clients()) {
        if (!v.isDict()) continue;
        Dict c = v.toDict();
        c.remove(KEY("Unsync"));
        c.remove(copies);
    }
    // Fresh marks go into the indices first; otherwise their records would look missing below and
    // cause a needless rebuild.
    resolveMarked();
    for (const auto& l : lists_) {
        RecordStore* s = l->store();
        if (!s) continue;
        int64_t pending = 0;
        bool missing = false;
        for (int i = 0; i < s->count(); ++i) {
            const Dict d = s->dict(i);
            if (!hasSyncPending(d)) continue;
            countUnsynced(host_, d, second);
            ++pending;
            missing = missing || !l->pending().contains(numberOf(d, KEY("Link")));
        }
        // Both tests are needed. With records 5 and 7 pending and an index of 5 and 9, the sizes
        // agree but 7 is missing; with an index of 5, 7 and 9 nothing is missing but the size
        // differs.
        if (!missing && pending == l->pending().size()) continue;
        // Something changed the records behind the index (a load, a reset): built anew.
        PendingIndex& p = l->pending();
        p.clear();
        for (int i = 0; i < s->count(); ++i) {
            const Dict d = s->dict(i);
            if (hasSyncPending(d)) p.queue(numberOf(d, KEY("Link")), dicBool(d, KEY("Deleted")));
        }
    }
}

// ---- The pass

bool SyncSite::passFull() const { return roundBlocks_ >= std::max<int64_t>(1, host_.maxBlocks()); }

int64_t SyncSite::sendSyncAll()
{
    roundBlocks_ = 0;
    roundBytes_ = 0;
    closed_.clear();
    // Returning here leaves marked_ and the request for a pass as they are, so both are still
    // there once a partner is ready.
    if (ClientList(host_).station() == 0 || countReadyConnections() == 0) return 0;
    const int64_t start = host_.msNow();
    resolveMarked();
    int64_t total = 0;
    // Indexed by the group's number, so the groups must have the values 0 to 3; a further group
    // needs a larger array and a further figure in the log line.
    int64_t groupMs[4] = {0, 0, 0, 0};
    for (const auto& l : lists_) {
        const int64_t t = host_.msNow();
        int n = l->sendPass(*this, true);
        n += l->sendPass(*this, false);
        total += n;
        groupMs[int(l->group())] += host_.msNow() - t;
    }
    host_.setSyncNow(false);
    host_.requestMenuRedraw();
    if (host_.debug())
        host_.log(fmt(QStringLiteral("SyncAll:%lld Buch:%lld Pers:%lld Artkl:%lld Fakt:%lld ms"), host_.msNow() - start,
                      groupMs[0], groupMs[1], groupMs[2], groupMs[3]));
    return total;
}

void SyncSite::pruneStations(Dict& record)
{
    const IndexSet active = ClientList(host_).activeClients();
    if (Value* cs = record.find(KEY("ChangeSet")); cs && cs->isIndexSet()) {
        IndexSet set = cs->toIndexSet();
        // The loop runs over the vector taken from the set, so removing a station does not disturb
        // it.
        for (uint64_t s : set.toVector())
            if (!active.contains(s)) set.remove(s);
    }
    if (Value* sa = record.find(KEY("SyncArray")); sa && sa->isArray()) {
        Array copies = sa->toArray();
        auto& items = copies.items();
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const Value& e) {
                                       // An entry that is not a dictionary reads as station -1 and
                                       // is removed together with those of inactive stations.
                                       const int64_t s = e.isDict() ? numberOf(e.toDict(), KEY("SyncClientID")) : -1;
                                       return s < 0 || !active.contains(uint64_t(s));
                                   }),
                    items.end());
        if (items.empty()) record.remove(KEY("SyncArray"));
    }
    // An empty ChangeSet is kept while SyncArray is present, and removed only when neither holds a
    // station any more.
    if (const Value* cs = record.find(KEY("ChangeSet")); cs && cs->isIndexSet() && cs->toIndexSet().isEmpty()
        && !record.contains(KEY("SyncArray")))
        record.remove(KEY("ChangeSet"));
}

int SyncSite::sendRecord(Dict& record, uint32_t command, uint32_t recId, uint32_t fileId, const QString& label,
                         const QByteArray* structData, SendStop* stop)
{
    if (stop) *stop = SendStop::None;
    ClientList clients(host_);
    if (!hasSyncPending(record) || clients.station() < 1) return 0;
    // The command takes the upper 32 bits and the record id the lower: command 2 with record 5
    // gives 0x200000005. Equal ids in different lists thus stay apart.
    const uint64_t oversizeKey = (uint64_t(command) << 32) | recId;
    const int64_t changeSeconds = changeTimeSeconds(record);
    if (auto it = oversized_.constFind(oversizeKey); it != oversized_.constEnd()) {
        // The change time stands for the content. While it equals the one stored at the failure,
        // the record is not even archived again.
        if (*it == changeSeconds) {
            if (stop) *stop = SendStop::Failed;
            return 0;
        }
        oversized_.erase(it);  // changed since: tried again
    }

    const int64_t now = host_.localSecondsNow();
    const int64_t delay = secNextSync(host_);
    const IndexSet changeSet = record.value(KEY("ChangeSet")).toIndexSet();
    QByteArray archive;
    bool archived = false;
    int sent = 0;
    bool noRoom = false;  // a partner that should get it could take nothing just now
    for (SyncConnection* c : snapshot(connections_)) {
        // A partner without room is left alone for 20 ms after that was noted. Later the flag is
        // simply set again and sendBlock shows whether there is room.
        if (!c->hasSpaceAvailable() && host_.msNow() - c->noSpaceMsec() <= 20) {
            noRoom = noRoom || (c->isOpen() && c->statusOk() && !c->wrongFileId());
            continue;
        }
        c->setHasSpaceAvailable(true);
        if (!c->isOpen() || !c->statusOk() || c->wrongFileId()) continue;
        const int64_t station = c->clientNo();
        Value clientValue = clients.find(station);
        Dict client = clientValue.isDict() ? clientValue.toDict() : Dict();
        // A station in ChangeSet still needs the current state and gets it at once, with its count
        // of tries reset. Otherwise only a SyncArray entry for it can lead to a repeat, after the
        // delay.
        if (station >= 0 && changeSet.contains(uint64_t(station))) {
            client.remove(KEY("SyncTry"));
        } else {
            bool due = false;
            for (const Value& e : record.value(KEY("SyncArray")).toArray()) {
                if (!e.isDict() || numberOf(e.toDict(), KEY("SyncClientID")) != station) continue;
                int64_t base = numberOf(e.toDict(), KEY("SyncTime"));
                if (numberOf(client, KEY("SyncTry")) == 0 && client.contains(KEY("LastSyncTime")))
                    base = std::max(base, dateToMacSeconds(dicDate(client, KEY("LastSyncTime"))));
                // With SyncTime 1000 and a delay of 30, the repeat is due from 1031. If the
                // partner has no tries counted and its LastSyncTime is 1020, that later time is
                // the base and the repeat waits until 1051.
                if (base + delay < now) due = true;
            }
            if (!due) continue;
            dicSetLong(client, KEY("SyncTry"), numberOf(client, KEY("SyncTry")) + 1);
        }
        // The archive is written when the first partner needs it and reused for the others, so a
        // record that nobody is due to get costs no encoding.
        if (!archived) {
            archived = true;
            Dict withStruct = record;
            if (structData) record.set(KEY("StructData"), Value(*structData));
            QString why;
            archive = writeKeyedArchive(Value(withStruct), &why);
            if (structData) record.remove(KEY("StructData"));
            const int64_t length = archive.isEmpty() ? 0 : blockLengthFor(archive.size());
            // This can only happen at the first partner served, before anything was sent, so
            // returning 0 is right. The length tested includes header and padding.
            if (archive.isEmpty() || length > SYNC_COMMAND_MAX) {
                // Said once; the record waits until it is changed again.
                oversized_.insert(oversizeKey, changeSeconds);
                if (archive.isEmpty())
                    host_.errorLine(fmt(QStringLiteral("Datensatz %07lX (%@) kann nicht gesendet werden: %@"),
                                        int64_t(recId), label, why),
                                    true);
                else
                    host_.errorLine(fmt(QStringLiteral("Datensatz(%ld Bytes) ist größer als der Sync-Puffer(%d Bytes)"),
                                        length, int64_t(SYNC_COMMAND_MAX)),
                                    true);
                if (stop) *stop = SendStop::Failed;
                return 0;
            }
        }
        uint32_t digest = 0;
        const uint32_t changetime = low32(changeSeconds);
        // A negative result ends the loop, so the remaining partners are not tried in this call.
        // What already went out stays counted in sent.
        if (c->sendBlock(archive, command, recId, changetime, low32(now), fileId, label, &digest) < 0) {
            if (c->lastRefusal() == SyncConnection::Refusal::BufferFull && stop) *stop = SendStop::BufferFull;
            break;
        }
        ++roundBlocks_;
        // Counts the padded payload without the header: an archive of 20 bytes adds 24, one of 24
        // bytes adds 32.
        roundBytes_ += blockLengthFor(archive.size()) - syncHeaderBytes;
        updatePending(host_, record, station, now, true, digest);
        host_.noteSynced();
        clients.addToCounter(station, KEY("Unsync"), -1);
        if (clientValue.isDict()) client.set(KEY("LastSyncTime"), Value(host_.dateNow()));
        sent = 1;
        host_.requestMenuRedraw();
    }
    // Reached even when nothing was sent. Stations in SyncArray may still be open, but with no
    // station left in ChangeSet the SyncAlways mark goes too.
    if (const Value* cs = record.find(KEY("ChangeSet")); !cs || (cs->isIndexSet() && cs->toIndexSet().isEmpty())) {
        record.remove(KEY("ChangeSet"));
        record.remove(KEY("SyncAlways"));
    }
    // Nothing went out because the partner's stream is full: the pass waits
    // for it instead of walking every other record in vain.
    if (!sent && noRoom && stop && *stop == SendStop::None) *stop = SendStop::BufferFull;
    return sent;
}

// The order of the tests matters: a record with nothing pending is forgotten whatever stop says,
// and a full buffer or a failure is settled before the stations are looked at. After BufferFull
// the record goes to the front, so that it keeps its turn.
void SyncSite::placePending(SyncList& list, Link link, const Dict& record, bool deleted, SendStop stop)
{
    PendingIndex& p = list.pending();
    if (!hasSyncPending(record)) {
        p.forget(link);
        return;
    }
    if (stop == SendStop::BufferFull) {
        p.putFront(link, deleted);
        return;
    }
    if (stop == SendStop::Failed) {
        p.park(link);
        return;
    }
    bool readyToSend = false;
    for (uint64_t s : record.value(KEY("ChangeSet")).toIndexSet().toVector())
        readyToSend = readyToSend || stationReady(int64_t(s));
    if (readyToSend) {
        // A partner that had no room a moment ago: next pass.
        p.putBack(link, deleted);
        return;
    }
    bool awaited = false;
    for (const Value& e : record.value(KEY("SyncArray")).toArray())
        awaited = awaited || (e.isDict() && stationReady(numberOf(e.toDict(), KEY("SyncClientID"))));
    // Waiting is for a partner that is connected and has an entry in SyncArray. If only station 4
    // is open and it is offline, the record is parked until checkRemote accepts a partner and
    // unparks it.
    if (awaited) p.wait(link, host_.localSecondsNow());
    else p.park(link);
}

bool SyncSite::reportOnce(uint32_t command, uint32_t recId)
{
    const uint64_t key = (uint64_t(command) << 32) | recId;
    if (reported_.contains(key)) return false;
    reported_.insert(key);
    return true;
}

// ---- Receiving

int SyncSite::receiveSyncAll(SyncConnection& connection, const SyncBlockHeader& header, const QByteArray& content,
                             uint32_t payloadDigest)
{
    if (ClientList(host_).station() < 1) return SYNC_RET_NO_ACK;
    // The number comes from the status record read in checkRemote. While it is 0 the sender cannot
    // be told, so the command is dropped without acknowledgement.
    if (connection.clientNo() == 0) {
        host_.logError(QStringLiteral("Befehl ohne Client-ID empfangen"));
        if (host_.master()) host_.errorLine(QStringLiteral("Befehl ohne Client-ID"), true);
        return SYNC_RET_NO_ACK;
    }
    SyncList* list = listForCommand(commandOf(header.bef));
    if (!list) return SYNC_RET_NO_ACK;
    return list->receive(*this, connection, header, content, payloadDigest);
}

void SyncSite::inputHandled()
{
    // One redisplay after a burst: a list that re-sorts itself soon (its
    // deferred re-sort runs) shows the records then; the others now.
    std::unordered_set<SyncList*> lists;
    // Swapped out first, so that a list touched during a reset is kept for the next burst.
    lists.swap(touched_);
    for (SyncList* l : lists)
        if (RecordStore* s = l->store(); s && s->sortTimer() <= 0) s->reset();
}
