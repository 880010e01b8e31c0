#pragma once
#include "core/neighbours/SyncServices.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class ClBonjour;
class SyncEndpoint;
class SyncHost;
class SyncSite;
struct NetworkMenuModel;

// The synchronisation as the core and the record modules call it: the change
// tracking of every record, the passes with their pacing, the counters and the
// endpoint. While records flow a pass follows the last one 10 ms later (the
// tick alone would wait a quarter of a second).
class RealSyncServices : public QObject, public SyncServices {
    Q_OBJECT
public:
    // listenOn: where a server listens (every IPv4 address of the machine in the program).
    RealSyncServices(SyncHost& host, SyncSite& site, QHostAddress listenOn = QHostAddress(QHostAddress::AnyIPv4));
    ~RealSyncServices() override;

    SyncSite& site() { return site_; }
    // Before the program ends: the endpoint and its connections go, while the event loop still exists.
    void shutdown();
    SyncEndpoint* endpoint() { return endpoint_.get(); }
    // Whether a pass may run now outside the tick (a company runs, no progress
    // window pumps, the machine does not sleep); the program's default reads `g`.
    void setMayPass(std::function<bool()> mayPass) { mayPass_ = std::move(mayPass); }
    // Shows the network menu's note (the built-in sync key in use); empty hides it.
    void setMenuNote(std::function<void(const QString&)> show) { menuNote_ = std::move(show); }
    // Shows the network menu (rebuilt with build; with now at once, at most every 500 ms).
    using MenuShow = std::function<void(const NetworkMenuModel& menu, bool build, bool now)>;
    void setMenuShow(MenuShow show) { menuShow_ = std::move(show); }
    // The announcement and the machines found; null leaves this machine unannounced.
    void setBonjour(ClBonjour* bonjour) { bonjour_ = bonjour; }
    ClBonjour* bonjour() { return bonjour_; }
    // A partner chosen in the network menu: a client connects again; the server
    // asks and, on "Ja", removes the client from its list, so nothing more waits for it.
    void changeClientActive(int64_t clientNo);

    bool createSyncServer(int64_t port) override;
    void startConnection() override;
    void stopConnection() override;
    void startBonjourServer() override;
    void stopBonjourServer() override;
    void reconnect() override;
    int countReadyConnections() override;

    int64_t sendSyncAll() override;
    void checkAnzChanged(bool secondCounter) override;
    void setNetworkMenu(bool build, bool redraw) override;
    void clearSyncFlags() override;
    void updateActiveClients() override;
    void pruneClients() override;
    void warnNotConnected(const QString& what) override;
    int64_t sendCommand(const QByteArray& command) override;

    void markChanged(Dict& record, int64_t fromClient, const Value& changeTime = Value()) override;
    void clearSyncKeys(Dict& record) override;
    void clearChangeSet(Dict& record) override;
    bool hasSyncPending(const Dict& record) override;
    QString syncStateText(const Dict& record) override;
    int sendListPass(RecordStore& list, bool pass) override;

private:
    SyncHost& host_;
    SyncSite& site_;
    QHostAddress listenOn_;
    std::unique_ptr<SyncEndpoint> endpoint_;
    QTimer nextPass_;
    std::function<bool()> mayPass_;
    std::function<void(const QString&)> menuNote_;
    MenuShow menuShow_;
    ClBonjour* bonjour_ = nullptr;
    int64_t lastWarning_ms_ = -1;
};
