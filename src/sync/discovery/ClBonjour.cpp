/*
 * Keeps this machine announced through a Discovery backend and turns what the backend reports into
 * the peer list and, on a client, into the server address to use. startBonjourServer() resets the
 * state, browses with a listener bound to the three did... methods and then lets sendTxtRecord()
 * publish; reconnect() stops and comes back to it through the restart_ timer. The callbacks look a
 * peer up by name, so a TXT record has an effect only once didFindService() has listed that name.
 * started_ tells whether the backend has to be stopped, announced_ whether publish() has succeeded
 * since the last start.
 */
#include "sync/discovery/ClBonjour.h"

#include "core/access/RecordAccess.h"
#include "core/text/Format.h"
#include "sync/discovery/BonjourRecord.h"
#include "sync/site/SyncHost.h"
#include "sync/tracking/ClientList.h"

#include <QHostInfo>
#include <QNetworkInterface>

ClBonjour::ClBonjour(SyncHost& host, Discovery& discovery, QString type)
    : host_(host), discovery_(discovery), type_(std::move(type))
{
    restart_.setSingleShot(true);
    restart_.setInterval(reconnectDelay_ms);
    connect(&restart_, &QTimer::timeout, this, [this] { startBonjourServer(); });
}

ClBonjour::~ClBonjour()
{
    // The listener given to browse() captures this, so browsing has to end before the object does;
    // discovery_ is a reference and must still be alive here.
    if (started_) discovery_.stop();
}

QList<QHostAddress> ClBonjour::hostAddresses() const
{
    return addresses_ ? addresses_() : QNetworkInterface::allAddresses();
}

void ClBonjour::changed()
{
    if (peersChanged_) peersChanged_(peers_);
}

bool ClBonjour::startBonjourServer()
{
    // A direct start replaces a pending one; otherwise the timer would tear this session down
    // again up to 2 s later.
    restart_.stop();
    if (started_) discovery_.stop();
    started_ = false;
    announced_ = false;
    peers_ = Array();
    resolvedAt_.clear();
    changed();
    if (ClientList(host_).station() <= 0) return false;
    const QString full = host_.stationName();
    host_.log(fmt(QStringLiteral("Start BonjourServer %@"), full));
    Discovery::Listener listener;
    listener.found = [this](const QString& name) { didFindService(name); };
    listener.txtUpdated = [this](const QString& name, const TxtRecord& txt, const QString& address) {
        didUpdateTxtRecord(name, txt, address);
    };
    listener.removed = [this](const QString& name) { didRemoveService(name); };
    if (!discovery_.browse(type_, std::move(listener))) return false;
    started_ = true;
    // Needs started_ set first, because sendTxtRecord() returns before publishing while it is
    // false.
    sendTxtRecord();
    return true;
}

void ClBonjour::sendTxtRecord()
{
    Dict settings = host_.settings();
    const int64_t station = ClientList(host_).station();
    QString ipv4 = noIpAvailable;
    if (station == 1) {
        const QList<QHostAddress> addresses = hostAddresses();
        host_.log(fmt(QStringLiteral("Address:%@"), QHostInfo::localHostName()));
        for (const QHostAddress& a : addresses) host_.log(a.toString());
        ipv4 = chooseServerIPv4(addresses, dicString(settings, KEY("AktServerIP")));
        dicSetString(settings, KEY("AktServerIP"), ipv4);
    }
    const TxtRecord txt = makeBonjourTxt(host_.progVersion(), station, host_.syncId(), ipv4);
    if (!started_) return;
    // The first record goes with the announcement, later ones replace it.
    const bool ok = announced_ ? discovery_.setTxt(txt)
                               : discovery_.publish(bonjourServiceName(host_.stationName()), type_, announcedPort, txt);
    // Stays true once publish() succeeded, even if a later setTxt() fails. After a failed
    // publish() it is still false, so the next call publishes again instead of setting a record on
    // no service.
    announced_ = announced_ || ok;
    if (!ok) host_.logError(QStringLiteral("setTXTRecordData Error"));
}

bool ClBonjour::stopBonjourServer()
{
    restart_.stop();
    host_.log(QStringLiteral("*** stopBonjourServer"));
    if (started_) discovery_.stop();
    started_ = false;
    return true;
}

void ClBonjour::reconnect()
{
    stopBonjourServer();
    // Starting a running QTimer begins its interval anew, so several calls in a row end in one
    // restart, 2000 ms after the last.
    restart_.start();
}

int ClBonjour::indexOfPeer(const QString& name) const
{
    for (int i = 0; i < peers_.size(); ++i)
        if (dicString(peers_.at(i).toDict(), KEY("ClientName")) == name) return i;
    return -1;
}

void ClBonjour::didFindService(const QString& name)
{
    host_.log(fmt(QStringLiteral("aNetServiceBrowser didFindService: %@"), name));
    if (indexOfPeer(name) >= 0) {
        host_.log(fmt(QStringLiteral("*** NSNetService %@ already exits"), name));
        return;
    }
    Dict peer;
    dicSetString(peer, KEY("ClientName"), name);
    peers_.append(Value(peer));
    changed();
}

void ClBonjour::didUpdateTxtRecord(const QString& name, const TxtRecord& txt, const QString& address)
{
    QString why;
    const std::optional<BonjourPeerData> peer = readBonjourTxt(txt, &why);
    if (!peer) {
        host_.log(fmt(QStringLiteral("didUpdateTXTRecordData: %@ %@"), name, why));
        return;
    }
    host_.log(fmt(QStringLiteral("didUpdateTXTRecordData: %@ ClientNo=%ld Version=%@ Id=%lX IPv4=%@"), name,
                  peer->clientNo, peer->version, peer->id, peer->ipv4));
    const int i = indexOfPeer(name);
    if (i < 0) return;  // a service not found (or gone meanwhile)
    if (!address.isEmpty()) resolvedAt_[name].insert(address);

    Dict settings = host_.settings();
    if (peer->clientNo == 1 && ClientList(host_).station() >= 2 && peer->id != host_.syncId()) {
        if (!isUsableServerAddress(peer->ipv4) || !resolvedAt_.value(name).contains(peer->ipv4)) {
            host_.log(fmt(QStringLiteral("Server %@: Adresse %@ nicht übernommen (nicht die Adresse seines Rechners "
                                         "in diesem Netz)"),
                          name, peer->ipv4));
        } else {
            dicSetString(settings, KEY("BonjourServerIP"), peer->ipv4);
            serverTaken_ms_ = host_.msNow();
            if (dicLong(settings, KEY("ConnectionTyp")) != 1 && connectNow_) connectNow_();
        }
    }
    Dict entry = peers_.at(i).toDict();
    entry.set(KEY("ClientNo"), Value::int64(peer->clientNo));
    entry.set(KEY("Id"), Value::int64(peer->id));
    dicSetString(entry, KEY("IPv4"), peer->ipv4);
    changed();
}

void ClBonjour::didRemoveService(const QString& name)
{
    host_.log(fmt(QStringLiteral("*** NSNetService disconnected %@"), name));
    const int i = indexOfPeer(name);
    if (i < 0) return;
    peers_.removeAt(i);
    // Forgotten with the peer, so that a later service of the same name has to be resolved at its
    // address again before it is believed.
    resolvedAt_.remove(name);
    changed();
}
