// The endpoint over loopback TCP: a server and a client in one process find
// each other on a free port, exchange their status and many records, and stop.
#include "sync/SyncFixture.h"
#include "sync/net/SyncEndpoint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {
class Endpoint : public SyncNetwork {
protected:
    void SetUp() override
    {
        SyncNetwork::SetUp();
        setClock(nullptr);  // sockets and timers run on the real clock
        addStation(1);
        addStation(2);
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
        for (auto& s : stations)
            s->services = std::make_unique<RealSyncServices>(s->host, *s->site, QHostAddress(QHostAddress::LocalHost));
        client().host.prefs.set(KEY("ConnectionTyp"), Value::int64(1));
        client().host.prefs.set(KEY("ServerIP"), Value(QStringLiteral("127.0.0.1")));
    }
    void TearDown() override
    {
        for (auto& s : stations) s->services->shutdown();
        QCoreApplication::processEvents();
        SyncNetwork::TearDown();
    }
    bool runUntil(const std::function<bool()>& done, int64_t timeout_ms = 20'000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeout_ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    void start()
    {
        for (auto& s : stations) {
            act(*s);
            ASSERT_TRUE(s->services->createSyncServer(port));
            s->services->startConnection();
        }
        ASSERT_TRUE(runUntil([&] {
            return server().site->countReadyConnections() == 1 && client().site->countReadyConnections() == 1;
        }));
    }
    quint16 port = 0;
};
} // namespace

TEST_F(Endpoint, ServerAndClientMeetOnTheConfiguredPortAndExchangeManyRecords)
{
    start();
    EXPECT_TRUE(server().services->endpoint()->isListening());
    EXPECT_EQ(server().services->endpoint()->listeningPort(), port);
    for (int i = 0; i < 3000; ++i) add(server(), QStringLiteral("Person %1 ").arg(i) + QString(500, QLatin1Char('x')));
    for (int i = 0; i < 50; ++i) add(client(), QStringLiteral("Vom Client %1").arg(i));
    act(server());
    server().services->sendSyncAll();
    act(client());
    client().services->sendSyncAll();
    // The tick's passes while the test waits.
    QTimer tick;
    tick.setInterval(250);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (auto& s : stations) {
            act(*s);
            s->services->sendSyncAll();
        }
    });
    tick.start();
    ASSERT_TRUE(runUntil([&] {
        return client().list->count() == 3050 && server().list->count() == 3050
            && server().site->lists()[0]->pending().empty() && client().site->lists()[0]->pending().empty();
    })) << client().list->count() << " " << server().list->count();
    EXPECT_EQ(contents(server()), contents(client()));

    // Stopping the server closes the connection; the client's next attempt finds nobody.
    act(server());
    server().services->stopConnection();
    EXPECT_FALSE(server().services->endpoint()->isListening());
    ASSERT_TRUE(runUntil([&] { return client().site->countReadyConnections() == 0; }));
    EXPECT_EQ(dicLong(ClientList(server().host).find(2).toDict(), KEY("Online")), 0);
}

TEST_F(Endpoint, AClientWithoutAServerAddressSaysSo)
{
    client().host.prefs.set(KEY("ServerIP"), Value(QStringLiteral("nas")));
    act(client());
    client().services->createSyncServer(port);
    client().services->startConnection();
    ASSERT_EQ(client().host.lines.size(), 1);
    EXPECT_EQ(client().host.lines[0], "Die IP-Adresse/Domain des Servers ist nicht eingetragen");
}
