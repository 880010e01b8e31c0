/*
 * Brings up the TCP link that fits this machine's role and hands each open socket to the site.
 * startConnection either listens (station 1) or starts one outgoing attempt (station 2 and up),
 * which ends later in connected or connectFailed. Accepted and outgoing sockets meet in adopt,
 * which wraps them in a stream and registers the connection. connecting_ marks the attempt in
 * progress: the handler that runs first takes the socket and clears the pointer, so a later one
 * finds null and returns.
 */
#include "sync/net/SyncEndpoint.h"

#include "core/access/RecordAccess.h"
#include "core/text/Format.h"
#include "sync/connection/SyncConnection.h"
#include "sync/net/TcpByteStream.h"
#include "sync/site/SyncHost.h"
#include "sync/site/SyncSite.h"
#include "sync/tracking/ClientList.h"

#include <QTcpSocket>

SyncEndpoint::SyncEndpoint(SyncSite& site, quint16 port, QHostAddress listenOn)
    : site_(site), port_(port), listenOn_(std::move(listenOn))
{
    connect(&server_, &QTcpServer::newConnection, this, &SyncEndpoint::accept);
    connectTimeout_.setSingleShot(true);
    connect(&connectTimeout_, &QTimer::timeout, this, &SyncEndpoint::connectFailed);
    idle_.setInterval(1000);
    connect(&idle_, &QTimer::timeout, this, [this] { site_.idleCheck(); });
    idle_.start();
}

SyncEndpoint::~SyncEndpoint()
{
    if (connecting_) connecting_->abort();
    server_.close();
}

void SyncEndpoint::startConnection()
{
    SyncHost& host = site_.host();
    ClientList clients(host);
    const int64_t role = clients.station();
    if (role == 1) {
        host.log(fmt(QStringLiteral("Start SyncServer Port:%ld"), int64_t(port_)));
        if (server_.isListening()) return;
        if (server_.listen(listenOn_, port_))
            host.log(fmt(QStringLiteral("SyncServer started Port: %ld"), int64_t(server_.serverPort())));
        else
            host.logError(fmt(QStringLiteral("SyncServer didStopWithError %@"), server_.errorString()));
        return;
    }
    // One attempt or connection at a time: a repeated call changes nothing while either exists.
    if (role < 2 || connecting_ || !site_.connections().empty()) return;
    const Dict settings = host.settings();
    const bool typed = dicLong(settings, KEY("ConnectionTyp")) == 1;
    const QString address = dicString(settings, typed ? KEY("ServerIP") : KEY("BonjourServerIP")).trimmed();
    // Seven characters is the length of the shortest dotted IPv4 address, such as 1.1.1.1. Only a
    // typed address is reported to the user; an empty automatic one just ends the attempt below.
    if (typed && address.size() < 7) {
        host.errorLine(QStringLiteral("Die IP-Adresse/Domain des Servers ist nicht eingetragen"), false);
        return;
    }
    host.log(fmt(QStringLiteral("Try to connect Server with %@:%@ Port:%ld"),
                 typed ? QStringLiteral("IP/Domain") : QStringLiteral("Automatic-IP"), address, int64_t(port_)));
    if (address.isEmpty()) return;
    auto* socket = new QTcpSocket(this);
    connecting_ = socket;
    connect(socket, &QTcpSocket::connected, this, &SyncEndpoint::connected);
    connect(socket, &QTcpSocket::errorOccurred, this, &SyncEndpoint::connectFailed);
    connectTimeout_.start(connectTimeout_ms);
    socket->connectToHost(address, port_, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void SyncEndpoint::connected()
{
    connectTimeout_.stop();
    QTcpSocket* socket = connecting_;
    connecting_ = nullptr;
    if (!socket) return;
    // Cuts the socket off from connectFailed, so a later error on the open connection is not taken
    // for a failed attempt.
    socket->disconnect(this);
    adopt(socket, false);
}

void SyncEndpoint::connectFailed()
{
    connectTimeout_.stop();
    QTcpSocket* socket = connecting_;
    connecting_ = nullptr;
    if (!socket) return;
    site_.host().log(fmt(QStringLiteral("istream == 0 || ostream == 0 (%@)"), socket->errorString()));
    socket->disconnect(this);
    socket->abort();
    // Deferred because this may be running inside the socket's own errorOccurred signal, where
    // deleting it directly would be invalid.
    socket->deleteLater();
}

void SyncEndpoint::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Past the bounds a connection is refused at once, before it holds anything.
        if (ClientList(site_.host()).station() != 1 || !site_.mayAccept(socket->peerAddress().toString())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        adopt(socket, true);
    }
}

void SyncEndpoint::adopt(QTcpSocket* socket, bool asServer)
{
    auto stream = std::make_unique<TcpByteStream>(socket);
    // Taken before the move empties stream; attach needs the connection that addConnection
    // returns, and reading may start only after that.
    TcpByteStream* raw = stream.get();
    SyncConnection& c = site_.addConnection(std::move(stream), asServer);
    raw->attach(&c);
    // Bytes may have come with the connection already.
    if (socket->bytesAvailable() > 0) raw->scheduleRead();
}

void SyncEndpoint::stopConnection()
{
    SyncHost& host = site_.host();
    host.log(ClientList(host).station() == 1 ? QStringLiteral("Stop SyncServer") : QStringLiteral("Stop SyncClient"));
    if (server_.isListening()) server_.close();
    // Reuses the failure path to cancel a running attempt: it stops the timer and disposes of the
    // socket.
    if (connecting_) connectFailed();
    site_.closeAll();
}
