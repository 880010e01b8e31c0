#pragma once
#include "sync/block/BlockCodec.h"
#include "sync/connection/ConnectionOwner.h"
#include "sync/connection/RepeatedLines.h"
#include "sync/dispatch/SyncList.h"
#include "core/values/Values.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class ByteStream;
class RecordStore;
class SyncConnection;
class SyncHost;

// One machine of a network as the synchronisation sees it: its host (settings,
// clocks, flags), the cipher of its blocks, its open connections, the lists
// that travel and the state of the current pass. The program has one; a test
// makes two and joins them by an in-memory stream.
class SyncSite : public ConnectionOwner {
public:
    // key and iv: the 8-byte sync key and initialisation vector.
    SyncSite(SyncHost& host, const QByteArray& key, const QByteArray& iv);
    // Another key (another company); open connections keep talking with it.
    void setKey(const QByteArray& key, const QByteArray& iv);
    ~SyncSite() override;
    SyncSite(const SyncSite&) = delete;
    SyncSite& operator=(const SyncSite&) = delete;

    // ---- Lists, in pass order: by their group, within it as added
    void addList(std::unique_ptr<SyncList> list);
    const std::vector<std::unique_ptr<SyncList>>& lists() const { return lists_; }
    SyncList* listForCommand(uint32_t command) const;
    SyncList* listOfStore(const RecordStore& store) const;

    // ---- Connections
    // Takes the stream of a new connection and opens it (the server sends its
    // status at once). The connection stays the site's until it closes.
    SyncConnection& addConnection(std::unique_ptr<ByteStream> stream, bool asServer);
    // Whether a connection from the address may be taken: fewer than the
    // bounds are open, in all and from that address. A refusal is written
    // once per cause and address, its repeats summed up.
    bool mayAccept(const QString& address);
    void setLimits(const ConnectionLimits& limits) { limits_ = limits; }
    // Received bytes that the open connections hold for blocks not yet complete.
    int64_t heldInputBytes() const;
    const std::vector<std::unique_ptr<SyncConnection>>& connections() const { return connections_; }
    int countReadyConnections() const;
    // Closes every connection (stopping the endpoint, sleep, quit).
    void closeAll();
    // Pings, status resends, silence closes, deadlines and input that waited;
    // closed connections are let go, repeated lines summed up. About once a second.
    void idleCheck();

    // A partner's entry in the client list gets its state (0 offline, 2
    // connected), then the protocol shows every connection.
    void setClientStatus(const QString& name, int64_t clientNo, int64_t state);
    // With "Protocol" on, one line per connection.
    void logConnectionStatus();

    // The partner leaves the client list (the network menu's removal): records
    // that waited only for it are released at the next pass.
    void removeClient(int64_t station);

    // ---- Records becoming pending
    // A record was marked changed: the pass finds its list by its Link.
    void noteMarked(const Dict& record);
    // Every record of every list counted again into the client counters
    // ("Unsync" and the copies: "AnzUnsyncTO2" with second, else "AnzUnsyncTO"),
    // and the pending indices repaired where they differ from the records.
    void recount(bool second);
    // Every pending index built again from its list's records.
    void rebuildPending();

    // ---- The pass
    // One sync pass over every list in order; answers the number of records sent.
    int64_t sendSyncAll();
    // Blocks and payload bytes sent in the current pass.
    int64_t roundBlocks() const { return roundBlocks_; }
    int64_t roundBytes() const { return roundBytes_; }
    bool passFull() const;
    // Sends one record to every ready partner that still needs it: 1 when it
    // went to at least one. structData: the fixed-size entry's bytes, put into
    // the archive under "StructData" only.
    // BufferFull: a partner's output buffer is full (the pass stops); Failed:
    // the record cannot be sent as it is (too large), said once.
    enum class SendStop { None, BufferFull, Failed };
    int sendRecord(Dict& record, uint32_t command, uint32_t recId, uint32_t fileId, const QString& label,
                   const QByteArray* structData = nullptr, SendStop* stop = nullptr);
    // After a send: where the record goes in its list's pending index.
    void placePending(SyncList& list, Link link, const Dict& record, bool deleted, SendStop stop);
    // The stations that a ready connection serves.
    bool stationReady(int64_t station) const;
    // Stations that are no longer partners leave the record's sync state.
    void pruneStations(Dict& record);

    // ---- Receiving
    // The lists that received records since the last burst ended.
    void touched(SyncList& list) { touched_.insert(&list); }
    // A refused record is reported once per list and Link.
    bool reportOnce(uint32_t command, uint32_t recId);

    // ---- ConnectionOwner
    SyncHost& host() override { return host_; }
    const BlockCodec& codec() override { return *codec_; }
    QByteArray makeStatusData() override;
    bool checkRemote(SyncConnection& connection, const QByteArray& status, uint32_t sendtime) override;
    int receiveSyncAll(SyncConnection& connection, const SyncBlockHeader& header, const QByteArray& content,
                       uint32_t payloadDigest) override;
    void connectionOpened(SyncConnection& connection) override;
    void connectionChanged(SyncConnection& connection) override;
    void connectionClosed(SyncConnection& connection) override;
    void inputHandled() override;
    bool logSkippedByte() override;
    const ConnectionLimits& limits() override { return limits_; }
    int64_t inputHeldElsewhere(const SyncConnection& connection) override;
    void noteDropped(const SyncConnection& connection, const QString& cause, const QString& line) override;
    bool reportUndecryptable(const SyncConnection& connection) override;

private:
    void publishConnections();
    // A line of a bound met (cause) for the address: the first written, the repeats summed up.
    void logBound(const QString& cause, const QString& address, const QString& line);
    void resolveMarked();
    SyncList* listOfRecord(const Dict& record);

    SyncHost& host_;
    std::unique_ptr<BlockCodec> codec_;
    std::vector<std::unique_ptr<SyncList>> lists_;
    std::vector<std::unique_ptr<SyncConnection>> connections_;
    std::vector<std::unique_ptr<SyncConnection>> closed_;  // let go outside their own handlers
    std::vector<Dict> marked_;
    SyncList* lastMarkedList_ = nullptr;
    std::unordered_set<SyncList*> touched_;
    QSet<uint64_t> reported_;
    // Records refused as too large, by list and Link, with the change time they had then.
    QHash<uint64_t, int64_t> oversized_;
    int64_t roundBlocks_ = 0;
    int64_t roundBytes_ = 0;
    int skippedLogged_ = 0;
    ConnectionLimits limits_;
    RepeatedLines bounds_;
    QSet<QString> undecryptableSaid_;  // addresses whose blocks were said undecryptable
    bool inPass_ = false;

    friend class SendPassAccess;
};
