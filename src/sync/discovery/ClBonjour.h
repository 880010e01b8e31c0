#pragma once
#include "core/values/Values.h"
#include "sync/discovery/Discovery.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>

class SyncHost;

// This machine's announcement on the local network and the list of the
// machines found there ("ClientName", and once their TXT record came,
// "ClientNo", "Id", "IPv4"), this machine's own among them. A client whose
// "ConnectionTyp" is not 1 learns the server's address from it
// ("BonjourServerIP") and connects at once, but only to an address that is
// the announcing machine's own on this network and a private one, so that
// nobody on the network can send the clients to a third machine. A machine
// alone (station 0) announces nothing.
class ClBonjour : public QObject {
    Q_OBJECT
public:
    // type: "_tavolin2._tcp.".
    ClBonjour(SyncHost& host, Discovery& discovery, QString type);
    ~ClBonjour() override;

    Discovery& discovery() { return discovery_; }
    // The addresses of this machine (every interface's, unless a test names its own).
    void setHostAddresses(std::function<QList<QHostAddress>()> addresses) { addresses_ = std::move(addresses); }
    // A client is to connect at the next tick.
    void setConnectNow(std::function<void()> connectNow) { connectNow_ = std::move(connectNow); }
    // The list of the machines found changed.
    void setPeersChanged(std::function<void(const Array&)> changed) { peersChanged_ = std::move(changed); }

    // Announce and browse; false when nothing could be announced.
    bool startBonjourServer();
    // The TXT record built again (on the server with the address chosen now) and set.
    void sendTxtRecord();
    // The own service withdrawn, browsing stopped; a pending restart is dropped.
    bool stopBonjourServer();
    // After a change of the station: stop now, start again 2 s later (on a timer).
    void reconnect();
    bool started() const { return started_; }
    bool restartPending() const { return restart_.isActive(); }

    const Array& peers() const { return peers_; }
    // When (msNow) a server's address was last taken; -1 before.
    int64_t serverTaken_ms() const { return serverTaken_ms_; }

    // What the discovery reports.
    void didFindService(const QString& name);
    void didUpdateTxtRecord(const QString& name, const TxtRecord& txt, const QString& address);
    void didRemoveService(const QString& name);

    static constexpr int reconnectDelay_ms = 2000;
    static constexpr uint16_t announcedPort = 9;  // carries no traffic

private:
    int indexOfPeer(const QString& name) const;
    void changed();
    QList<QHostAddress> hostAddresses() const;

    SyncHost& host_;
    Discovery& discovery_;
    QString type_;
    std::function<QList<QHostAddress>()> addresses_;
    std::function<void()> connectNow_;
    std::function<void(const Array&)> peersChanged_;
    Array peers_;
    QHash<QString, QSet<QString>> resolvedAt_;  // per peer: the addresses its host resolved to
    QTimer restart_;
    bool started_ = false;
    bool announced_ = false;
    int64_t serverTaken_ms_ = -1;
};
