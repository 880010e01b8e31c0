#pragma once
#include "sync/block/SyncBlock.h"
#include "sync/connection/ConnectionLimits.h"

#include <QByteArray>
#include <cstdint>

class BlockCodec;
class SyncConnection;
class SyncHost;

// What a connection asks of the machine it belongs to (the sync site): the
// status records, the dispatch of received records and the list of open
// connections.
class ConnectionOwner {
public:
    virtual ~ConnectionOwner() = default;
    virtual SyncHost& host() = 0;
    virtual const BlockCodec& codec() = 0;

    // This machine's status record, archived.
    virtual QByteArray makeStatusData() = 0;
    // Checks the partner's status record; true when the partner is accepted.
    virtual bool checkRemote(SyncConnection& connection, const QByteArray& status, uint32_t sendtime) = 0;
    // A data block or acknowledgement of a record list; answers its SyncResult.
    virtual int receiveSyncAll(SyncConnection& connection, const SyncBlockHeader& header, const QByteArray& content,
                               uint32_t payloadDigest) = 0;

    // The connection opened, changed its state (status, partner) or closed.
    virtual void connectionOpened(SyncConnection& connection) = 0;
    virtual void connectionChanged(SyncConnection& connection) = 0;
    virtual void connectionClosed(SyncConnection& connection) = 0;
    // A run of received blocks was handled (one redisplay after a burst).
    virtual void inputHandled() = 0;
    // Counts the skipped bytes the protocol shows (the first 99 of the run).
    virtual bool logSkippedByte() = 0;

    // The bounds every connection keeps.
    virtual const ConnectionLimits& limits() = 0;
    // Received bytes the other open connections hold or have claimed for
    // blocks not yet complete.
    virtual int64_t inputHeldElsewhere(const SyncConnection& connection) = 0;
    // The connection is closed for one of the bounds (cause): line is written
    // for the first of its cause and address, the repeats are summed up.
    virtual void noteDropped(const SyncConnection& connection, const QString& cause, const QString& line) = 0;
    // Whether the partner's blocks that cannot be decrypted are to be said in
    // the message window now: once per address until a partner there passes
    // its status check.
    virtual bool reportUndecryptable(const SyncConnection& connection) = 0;
};
