#pragma once
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;
class SyncSite;

// The one sync endpoint of a machine, in either role, over TCP: on the server
// ("ClientServer" 1) it listens on the port and hands each accepted socket to
// the site as a connection; on a client it connects to the server's address
// (the setting "ServerIP" when "ConnectionTyp" is 1, else the address learnt
// by discovery, "BonjourServerIP"). It reads the role each time it starts, so
// stopping always stops both sides of it. About once a second it lets the
// site keep its connections alive.
class SyncEndpoint : public QObject {
    Q_OBJECT
public:
    SyncEndpoint(SyncSite& site, quint16 port, QHostAddress listenOn = QHostAddress(QHostAddress::AnyIPv4));
    ~SyncEndpoint() override;

    quint16 port() const { return port_; }
    // Server: starts listening. Client: one connection attempt.
    void startConnection();
    // Stops listening and closes every connection.
    void stopConnection();
    bool isListening() const { return server_.isListening(); }
    // Where a listening server takes connections (the port it got, when it asked for 0).
    quint16 listeningPort() const { return server_.serverPort(); }

    static constexpr int connectTimeout_ms = 10'000;

private:
    void accept();
    void connected();
    void connectFailed();
    void adopt(QTcpSocket* socket, bool asServer);

    SyncSite& site_;
    quint16 port_;
    QHostAddress listenOn_;
    QTcpServer server_;
    QPointer<QTcpSocket> connecting_;
    QTimer connectTimeout_;
    QTimer idle_;
};
