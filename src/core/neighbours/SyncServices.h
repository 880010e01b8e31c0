#pragma once
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class RecordStore;  // the record lists sync works on (framework/store)

// What the application core and the record modules use of the synchronisation
// between machines. The sync subsystem implements it; until a machine takes
// part in a network the inert implementation stands in.
class SyncServices {
public:
    virtual ~SyncServices() = default;

    // Connections and announcement. The sync endpoint (server or client) is
    // made once per company start with the company's port; false when it
    // cannot be made.
    virtual bool createSyncServer(int64_t port) = 0;
    virtual void startConnection() = 0;
    virtual void stopConnection() = 0;
    virtual void startBonjourServer() = 0;
    virtual void stopBonjourServer() = 0;
    virtual void reconnect() = 0;
    virtual int countReadyConnections() = 0;

    // Sync passes and counters.
    virtual int64_t sendSyncAll() = 0;  // blocks sent
    virtual void checkAnzChanged(bool secondCounter) = 0;
    virtual void setNetworkMenu(bool build, bool redraw) = 0;
    virtual void clearSyncFlags() = 0;
    virtual void updateActiveClients() = 0;
    virtual void pruneClients() = 0;
    virtual void warnNotConnected(const QString& what) = 0;
    virtual int64_t sendCommand(const QByteArray& command) = 0;

    // Per-record change tracking. A change made here (fromClient 0) gets
    // "ChangeTime" now, unless the caller stamped the record already and
    // passes that moment as changeTime: the clock is then not read again.
    virtual void markChanged(Dict& record, int64_t fromClient, const Value& changeTime = Value()) = 0;
    virtual void clearSyncKeys(Dict& record) = 0;
    virtual void clearChangeSet(Dict& record) = 0;
    virtual bool hasSyncPending(const Dict& record) = 0;
    virtual QString syncStateText(const Dict& record) = 0;
    // A list's records travel through its store: its Link lookup, its
    // addListEntry for new records and its preTrans/postTrans hooks. A store
    // with a modal pick list open on it (syncHeldBack) is left for later.
    // Sends the pending records of the list (the deleted ones with pass set).
    virtual int sendListPass(RecordStore& list, bool pass) = 0;

    // The largest command the sync sends.
    static constexpr int64_t maxCommandBytes = 2'000'000;
};

// Flags through which the connections talk to the tick.
struct SyncFlags {
    bool netMenuRedraw = false;  // the network menu must be rebuilt
    bool connectNow = false;     // a client should connect at the next tick
};
extern SyncFlags syncFlags;

// The services in force; the program wires the real ones at start.
SyncServices& syncServices();
void setSyncServices(SyncServices* s);  // nullptr restores the inert implementation
