#pragma once
#include "core/neighbours/SyncServices.h"

// Synchronisation of a machine that works alone: nothing is sent or received,
// but the record bookkeeping a single machine needs (change time, sync keys)
// behaves as it will in a network.
class InertSyncServices : public SyncServices {
public:
    bool createSyncServer(int64_t) override { return true; }
    void startConnection() override {}
    void stopConnection() override {}
    void startBonjourServer() override {}
    void stopBonjourServer() override {}
    void reconnect() override {}
    int countReadyConnections() override { return 0; }

    int64_t sendSyncAll() override;
    void checkAnzChanged(bool) override {}
    void setNetworkMenu(bool, bool) override {}
    void clearSyncFlags() override {}
    void updateActiveClients() override;
    void pruneClients() override {}
    void warnNotConnected(const QString&) override {}
    int64_t sendCommand(const QByteArray& command) override;

    void markChanged(Dict& record, int64_t fromClient, const Value& changeTime = Value()) override;
    void clearSyncKeys(Dict& record) override;
    void clearChangeSet(Dict& record) override;
    bool hasSyncPending(const Dict& record) override;
    QString syncStateText(const Dict& record) override;
    int sendListPass(RecordStore&, bool) override { return 0; }
};
