// The endpoint over loopback TCP: a server and a client in one process find
// each other on a free port, exchange their status and many records, and stop;
// a server keeps its bounds against partners without the key.
#include "sync/SyncFixture.h"
#include "sync/net/SyncEndpoint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {
// Runs two stations in one process over real loopback sockets, with the real services in place of
// the fixture's. Both share the test's thread and its event loop, so nothing arrives unless a test
// pumps events through runUntil. Before a test calls a station's services it makes that station
// the acting one with act.
class Endpoint : public SyncNetwork {
protected:
    void SetUp() override
    {
        SyncNetwork::SetUp();
        setClock(nullptr);  // sockets and timers run on the real clock
        addStation(1);
        addStation(2);
        // Finds a free port. The probe lives until SetUp returns, so a station can listen on the
        // port only after that.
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
        // Services shut down first, then one pass delivers the events still queued while the
        // stations exist, and only then does the base class clean up.
        for (auto& s : stations) s->services->shutdown();
        QCoreApplication::processEvents();
        SyncNetwork::TearDown();
    }
    // The condition is tested before the time, so one that already holds needs no event, and one
    // met in the last pass still counts.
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
        // Each side counts its own connections, so both have to report one before records are
        // sent.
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
    // The 500 letters of padding bring the server's records to more than 1.5 million characters,
    // far more than a few small blocks.
    for (int i = 0; i < 3000; ++i) add(server(), QStringLiteral("Person %1 ").arg(i) + QString(500, QLatin1Char('x')));
    for (int i = 0; i < 50; ++i) add(client(), QStringLiteral("Vom Client %1").arg(i));
    act(server());
    server().services->sendSyncAll();
    act(client());
    client().services->sendSyncAll();
    // The tick's passes while the test waits.
    QTimer tick;
    // The timer fires inside runUntil's event processing and switches the acting station each
    // time, so code after the wait has to call act again.
    tick.setInterval(250);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (auto& s : stations) {
            act(*s);
            s->services->sendSyncAll();
        }
    });
    tick.start();
    // 3000 and 50 records make 3050 on each side. Empty pending lists mean that the
    // acknowledgements have come back too.
    ASSERT_TRUE(runUntil([&] {
        return client().list->count() == 3050 && server().list->count() == 3050
            && server().site->lists()[0]->pending().empty() && client().site->lists()[0]->pending().empty();
    })) << client().list->count() << " " << server().list->count();
    EXPECT_EQ(contents(server()), contents(client()));

    // Stopping the server closes the connection; the client's next attempt finds nobody.
    act(server());
    server().services->stopConnection();
    EXPECT_FALSE(server().services->endpoint()->isListening());
    // The client notices the closed connection only when its socket events are processed, hence
    // the wait.
    ASSERT_TRUE(runUntil([&] { return client().site->countReadyConnections() == 0; }));
    EXPECT_EQ(dicLong(ClientList(server().host).find(2).toDict(), KEY("Online")), 0);
}

TEST_F(Endpoint, AClientWithoutAServerAddressSaysSo)
{
    // A bare host name is put where the fixture had an IP address. The message is expected without
    // any event processing in between.
    client().host.prefs.set(KEY("ServerIP"), Value(QStringLiteral("nas")));
    act(client());
    client().services->createSyncServer(port);
    client().services->startConnection();
    ASSERT_EQ(client().host.lines.size(), 1);
    EXPECT_EQ(client().host.lines[0], "Die IP-Adresse/Domain des Servers ist nicht eingetragen");
}

TEST_F(Endpoint, TheServerKeepsItsBoundsAgainstPartnersWithoutTheKey)
{
    ConnectionLimits limits;
    limits.maxConnections = 6;
    limits.maxPerAddress = 3;
    // A claim is 32 + 199,960 = 199,992 bytes: five make 999,960 and fit, six would make
    // 1,199,952.
    limits.maxHeldBytes = 1'000'000;  // five of the claims below
    limits.blockDeadline_ms = 1'500;
    server().site->setLimits(limits);
    act(server());
    ASSERT_TRUE(server().services->createSyncServer(port));
    server().services->startConnection();
    ASSERT_TRUE(server().services->endpoint()->isListening());
    SyncSite& site = *server().site;

    // Sockets from several addresses of this machine, one after the other.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    // Binding to a loopback address before connecting sets the address the server sees. Each call
    // waits for its outcome, a grown connection count or a closed socket, so the attempts reach
    // the server in order. The sockets vector owns the socket; the returned pointer is only
    // borrowed.
    auto open = [&](const char* from, bool taken) {
        auto socket = std::make_unique<QTcpSocket>();
        EXPECT_TRUE(socket->bind(QHostAddress(QString::fromLatin1(from)))) << from;
        const size_t before = site.connections().size();
        socket->connectToHost(QHostAddress::LocalHost, port);
        QTcpSocket* s = socket.get();
        sockets.push_back(std::move(socket));
        if (taken)
            EXPECT_TRUE(runUntil([&] { return site.connections().size() == before + 1; })) << from;
        else
            EXPECT_TRUE(runUntil([&] { return s->state() == QAbstractSocket::UnconnectedState; })) << from;
        return s;
    };
    struct Attempt {
        const char* from;
        bool taken;
    };
    std::vector<QTcpSocket*> kept;
    for (const Attempt a : {Attempt{"127.0.0.2", true}, Attempt{"127.0.0.2", true}, Attempt{"127.0.0.2", true},
                            Attempt{"127.0.0.2", false}, Attempt{"127.0.0.2", false}, Attempt{"127.0.0.3", true},
                            Attempt{"127.0.0.3", true}, Attempt{"127.0.0.3", true}, Attempt{"127.0.0.4", false},
                            Attempt{"127.0.0.4", false}}) {
        QTcpSocket* s = open(a.from, a.taken);
        if (a.taken) kept.push_back(s);
    }
    ASSERT_EQ(site.connections().size(), 6u);
    auto lines = [&](const char* text) {
        return int(std::count_if(server().host.errors.begin(), server().host.errors.end(),
                                 [&](const QString& l) { return l.contains(QString::fromUtf8(text)); }));
    };
    // Two refusals per address leave one line each.
    EXPECT_EQ(lines("127.0.0.2 abgewiesen: schon 3 Verbindungen von dieser Adresse"), 1);
    EXPECT_EQ(lines("127.0.0.4 abgewiesen: schon 6 Verbindungen"), 1);

    // Each claims a block of 199,992 bytes and sends half of it: five claims
    // fit into the bytes held in all, the sixth partner is closed.
    auto header = [](uint32_t len) {
        SyncBlockHeader h;
        h.marker = syncMarker;
        h.bef = SYNC_PERSONEN;
        h.len = len;
        QByteArray b(syncHeaderBytes, '\0');
        writeSyncHeader(reinterpret_cast<uint8_t*>(b.data()), h);
        return b;
    };
    for (QTcpSocket* s : kept) s->write(header(199'960) + QByteArray(100'000, 'x'));
    int64_t most = 0;
    // Five partners hold 5 * 100,032 = 500,160 bytes. Even six would have sent only 600,192, so it
    // is the claimed size, not the received one, that closes the sixth.
    ASSERT_TRUE(runUntil([&] {
        most = std::max(most, site.heldInputBytes());
        return site.connections().size() == 5 && site.heldInputBytes() == 5 * (32 + 100'000);
    })) << site.connections().size() << " " << site.heldInputBytes();
    EXPECT_LE(most, limits.maxHeldBytes);
    EXPECT_EQ(lines("hat keinen Platz mehr"), 1);

    // The partners go: the bytes held come back to nothing.
    for (QTcpSocket* s : kept) s->disconnectFromHost();
    ASSERT_TRUE(runUntil([&] { return site.connections().empty(); }));
    EXPECT_EQ(site.heldInputBytes(), 0);

    // A partner trickling its block a byte at a time is closed at the block's deadline.
    QTcpSocket* trickler = open("127.0.0.5", true);
    // At one byte per 100 ms the 992 bytes would take about 99 seconds, so the deadline of 1.5
    // seconds comes first.
    trickler->write(header(992));
    QElapsedTimer since;
    since.start();
    QTimer drip;
    drip.setInterval(100);
    QObject::connect(&drip, &QTimer::timeout, [&] { trickler->write("y", 1); });
    drip.start();
    ASSERT_TRUE(runUntil([&] { return site.connections().empty(); }, 10'000));
    drip.stop();
    EXPECT_GE(since.elapsed(), limits.blockDeadline_ms);
    EXPECT_LT(since.elapsed(), limits.blockDeadline_ms + 2'500) << "the idle check runs every second";
    EXPECT_EQ(lines("nicht vollständig"), 1);
    EXPECT_EQ(site.heldInputBytes(), 0);
    EXPECT_TRUE(runUntil([&] { return trickler->state() == QAbstractSocket::UnconnectedState; }));
}
