// Announcing this machine, the machines found and what their records may change here.
#include "sync/SyncFixture.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "sync/discovery/BonjourRecord.h"
#include "sync/discovery/ClBonjour.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
// A discovery that records what is announced; the test plays the network.
class FakeDiscovery : public Discovery {
public:
    // Keeps the announcement even when daemon is false, so a test can tell whether ClBonjour got
    // as far as publishing (publishes) apart from whether the announcement succeeded (the result).
    bool publish(const QString& n, const QString& t, uint16_t p, const TxtRecord& x) override
    {
        name = n, type = t, port = p, txt = x;
        ++publishes;
        return daemon;
    }
    // Keeps the listener, through which the tests then report services as the network would. It is
    // empty until ClBonjour browses, so a test must start the server before it calls found,
    // removed or txtUpdated.
    bool browse(const QString&, Listener l) override
    {
        listener = std::move(l);
        return daemon;
    }
    bool setTxt(const TxtRecord& x) override
    {
        txt = x;
        return daemon;
    }
    void stop() override { ++stops; }
    QString publishedName() const override { return name; }
    // The answer publish, browse and setTxt give. False plays a machine on which no discovery
    // service runs.
    bool daemon = true;
    QString name, type;
    uint16_t port = 0;
    TxtRecord txt;
    Listener listener;
    int publishes = 0, stops = 0;
};

struct Bonjour : ::testing::Test {
    TestHost host;
    FakeDiscovery net;
    // Takes host and net, so it has to be declared after both: members are built in the order of
    // their declaration and destroyed in reverse.
    ClBonjour bonjour{host, net, QStringLiteral("_tavolin2._tcp.")};
    int connects = 0;
    void SetUp() override
    {
        bonjour.setConnectNow([this] { ++connects; });
        // Station 2 is a client, the usual role in these tests. A test that needs the server (1)
        // or a machine working alone (0) overwrites the setting before it starts.
        host.prefs.set(KEY("ClientServer"), Value::int64(2));
    }
    // The server's record as it announces it, found at address.
    void serverAnnounces(const QString& ipv4, const QString& address, int64_t clientNo = 1,
                         const QString& name = QStringLiteral("boss@server"))
    {
        // The name is found first and its record follows. A second call with the same name updates
        // that peer instead of adding another.
        net.listener.found(name);
        // ipv4 is what the record claims, address is where the host was found. They are separate
        // so that a test can let them disagree.
        net.listener.txtUpdated(name, makeBonjourTxt(0x1A050000, clientNo, 77, ipv4), address);
    }
};
} // namespace

TEST(BonjourRecord, ServerAddressChoice)
{
    const struct {
        QStringList addresses;
        QString previous, chosen;
    } cases[] = {
        {{"10.0.0.5", "192.168.1.20"}, "", "192.168.1.20"},
        {{"10.0.0.5", "172.16.0.1"}, "", "10.0.0.5"},
        {{"172.16.0.1"}, "", "172.16.0.1"},
        {{"127.0.0.1", "172.31.255.2", "172.32.0.1"}, "", "172.31.255.2"},
        {{"172.15.0.1", "8.8.8.8", "::1"}, "", "No IP available"},
        {{"127.0.0.1"}, "192.168.7.7", "192.168.7.7"},
        {{}, "", "No IP available"},
    };
    for (const auto& c : cases) {
        QList<QHostAddress> list;
        for (const QString& a : c.addresses) list << QHostAddress(a);
        EXPECT_EQ(chooseServerIPv4(list, c.previous), c.chosen) << c.addresses.join(',').toStdString();
    }
}

TEST(BonjourRecord, ServiceNameIsCutTo63CharactersAndALabel)
{
    // 75 characters, cut inside the run of u, so nothing of "@host" is left.
    const QString longName = QString(70, 'u') + "@host";
    EXPECT_EQ(bonjourServiceName(longName), QString(63, 'u'));
    EXPECT_EQ(bonjourServiceName("anna@buero"), "anna@buero");
    // 40 umlauts are 80 bytes: the name stops where 63 bytes end, on a whole character.
    const QString umlauts = QString(40, QChar(0xE4));
    // Each ä takes 2 bytes in UTF-8: 31 of them make 62 bytes, and a 32nd would make 64, one over
    // the limit.
    EXPECT_EQ(bonjourServiceName(umlauts), QString(31, QChar(0xE4)));
}

TEST(BonjourRecord, TxtRecordReadsBackAndEachEntryFitsDnsSd)
{
    const TxtRecord txt = makeBonjourTxt(0x1A050000, 1, 0x7FFFFFFF, "192.168.1.20");
    EXPECT_EQ(txt.value("Version"), "1A050000");
    // A TXT entry travels as key, "=" and value behind a single length byte, so the three together
    // may not pass 255 bytes.
    for (auto it = txt.begin(); it != txt.end(); ++it) EXPECT_LE(it.key().size() + 1 + it.value().size(), 255);
    const auto peer = readBonjourTxt(txt);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->clientNo, 1);
    EXPECT_EQ(peer->id, 0x7FFFFFFF);
    EXPECT_EQ(peer->ipv4, "192.168.1.20");
}

TEST(BonjourRecord, HostileTxtRecordsAreRefused)
{
    auto archived = [](const Dict& d) { return writeKeyedArchive(Value(d)); };
    // Otherwise complete, with ClientNo as text. The variants below are deep copies, so that
    // setting a value in one leaves the others as they are.
    Dict wrongKinds;
    wrongKinds.set(KEY("ClientNo"), Value("1"));
    wrongKinds.set(KEY("Id"), Value::int64(5));
    wrongKinds.set(KEY("IPv4"), Value("10.0.0.1"));
    Dict flagAsNumber = wrongKinds.deepCopy();
    // A flag could pass for the number 1, which is the server's station, so its kind has to be
    // checked and not just its value.
    flagAsNumber.set(KEY("ClientNo"), Value(true));
    Dict badStation = wrongKinds.deepCopy();
    badStation.set(KEY("ClientNo"), Value::int64(256));
    Dict ipAsData = wrongKinds.deepCopy();
    // ClientNo is made sound here, so that the kind of IPv4 is the one thing left to refuse.
    ipAsData.set(KEY("ClientNo"), Value::int64(1));
    ipAsData.set(KEY("IPv4"), Value(QByteArray("10.0.0.1")));
    // Starts with a sound archive, so it is the size that has to be noticed. The row "oversized in
    // pieces" spreads 240 + 900 bytes over Data and Data1, where the limit must hold for the sum.
    const QByteArray oversized = makeBonjourTxt(1, 1, 1, "10.0.0.1").value("Data") + QByteArray(2000, 'x');
    const struct {
        TxtRecord txt;
        const char* what;
    } cases[] = {
        {{}, "no Data"},
        {{{"Data", QByteArray("not an archive")}}, "not an archive"},
        {{{"Data", QByteArray("bplist00") + QByteArray(40, '\xff')}}, "damaged archive"},
        {{{"Data", oversized}}, "oversized"},
        {{{"Data", oversized.left(240)}, {"Data1", QByteArray(900, 'x')}}, "oversized in pieces"},
        {{{"Data", archived(wrongKinds)}}, "ClientNo a text"},
        {{{"Data", archived(flagAsNumber)}}, "ClientNo a flag"},
        {{{"Data", archived(badStation)}}, "ClientNo past 255"},
        {{{"Data", archived(ipAsData)}}, "IPv4 as data"},
        {{{"Data", writeKeyedArchive(Value(Array{Value(1)}))}}, "not a dictionary"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a reason left by the row before cannot satisfy the check.
        QString why;
        EXPECT_FALSE(readBonjourTxt(c.txt, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
}

TEST(BonjourRecord, UsableServerAddresses)
{
    for (const char* a : {"10.1.2.3", "172.16.0.1", "172.31.9.9", "192.168.0.255", "169.254.3.4", "127.0.0.1"})
        EXPECT_TRUE(isUsableServerAddress(a)) << a;
    // Public, multicast and broadcast addresses, the text an announcing machine sends when it has
    // no address, and strings that are not four numbers up to 255. The leading space shows that
    // the text is not trimmed first.
    for (const char* a : {"8.8.8.8", "172.32.0.1", "224.0.0.251", "255.255.255.255", "No IP available",
                          "192.168.1.300", "192.168.1", "server.local", " 10.0.0.1"})
        EXPECT_FALSE(isUsableServerAddress(a)) << a;
}

TEST_F(Bonjour, AnnouncesUnderTheCutNameOnPortNineAndListsEachServiceOnce)
{
    host.name = QString(64, 'n') + "@h";
    ASSERT_TRUE(bonjour.startBonjourServer());
    EXPECT_EQ(net.name, QString(63, 'n'));
    EXPECT_EQ(net.type, "_tavolin2._tcp.");
    EXPECT_EQ(net.port, 9);
    const auto own = readBonjourTxt(net.txt);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->clientNo, 2);
    EXPECT_EQ(own->ipv4, "No IP available");
    net.listener.found("boss@server");
    net.listener.found("boss@server");
    EXPECT_EQ(bonjour.peers().size(), 1);
    net.listener.removed("boss@server");
    EXPECT_EQ(bonjour.peers().size(), 0);
}

TEST_F(Bonjour, TheServerAnnouncesItsChosenAddressAndKeepsIt)
{
    host.prefs.set(KEY("ClientServer"), Value::int64(1));
    // Fixed addresses in place of the test machine's own, on which the result would otherwise
    // depend.
    bonjour.setHostAddresses([] { return QList<QHostAddress>{QHostAddress("10.0.0.5"), QHostAddress("172.16.0.1")}; });
    ASSERT_TRUE(bonjour.startBonjourServer());
    EXPECT_EQ(readBonjourTxt(net.txt)->ipv4, "10.0.0.5");
    EXPECT_EQ(dicString(host.prefs, KEY("AktServerIP")), "10.0.0.5");
}

TEST_F(Bonjour, OnlyTheServersRecordSetsTheAddressAndConnects)
{
    ASSERT_TRUE(bonjour.startBonjourServer());
    // Found at the very address it claims, so the station number 2 is all that keeps it from being
    // taken for the server.
    serverAnnounces("192.168.1.20", "192.168.1.20", 2);  // another client
    EXPECT_FALSE(host.prefs.contains(KEY("BonjourServerIP")));
    EXPECT_EQ(connects, 0);
    serverAnnounces("192.168.1.20", "192.168.1.20");
    EXPECT_EQ(dicString(host.prefs, KEY("BonjourServerIP")), "192.168.1.20");
    EXPECT_EQ(connects, 1);
    // Both announcements used the name boss@server, so there is one peer, and it now holds the
    // second record's values.
    const Dict peer = bonjour.peers().at(0).toDict();
    EXPECT_EQ(dicLong(peer, KEY("ClientNo")), 1);
    EXPECT_EQ(dicLong(peer, KEY("Id")), 77);
    EXPECT_EQ(dicString(peer, KEY("IPv4")), "192.168.1.20");
}

TEST_F(Bonjour, AnAnnouncementCannotSendTheClientsElsewhere)
{
    ASSERT_TRUE(bonjour.startBonjourServer());
    // Each attempt comes under its own name, so each is a new peer and not an update of the one
    // before.
    serverAnnounces("192.168.1.99", "192.168.1.20", 1, "a");  // a third machine's address
    serverAnnounces("8.8.8.8", "8.8.8.8", 1, "b");            // a public one
    serverAnnounces("192.168.1.20", "", 1, "c");               // where its host was not resolved
    EXPECT_FALSE(host.prefs.contains(KEY("BonjourServerIP")));
    EXPECT_EQ(connects, 0);
    // A client with a typed address notes the server found but keeps to its address.
    host.prefs.set(KEY("ConnectionTyp"), Value::int64(1));
    serverAnnounces("192.168.1.20", "192.168.1.20");
    EXPECT_EQ(dicString(host.prefs, KEY("BonjourServerIP")), "192.168.1.20");
    EXPECT_EQ(connects, 0);
}

TEST_F(Bonjour, AloneOrWithoutADaemonNothingIsAnnounced)
{
    // A machine working alone is turned away before the discovery is asked, hence no publish at
    // all. Without a daemon the discovery is asked and its refusal has to leave started() false.
    host.prefs.set(KEY("ClientServer"), Value::int64(0));
    EXPECT_FALSE(bonjour.startBonjourServer());
    EXPECT_EQ(net.publishes, 0);
    host.prefs.set(KEY("ClientServer"), Value::int64(2));
    net.daemon = false;
    EXPECT_FALSE(bonjour.startBonjourServer());
    EXPECT_FALSE(bonjour.started());
}

TEST_F(Bonjour, ReconnectRestartsOnATimerWithoutBlocking)
{
    ASSERT_TRUE(bonjour.startBonjourServer());
    net.listener.found("boss@server");
    QElapsedTimer t;
    // Runs through the whole test without a restart: it first shows that reconnect returns at
    // once, then limits the wait to 5 s and measures the delay.
    t.start();
    bonjour.reconnect();
    EXPECT_LT(t.elapsed(), 100);
    EXPECT_FALSE(bonjour.started());
    EXPECT_TRUE(bonjour.restartPending());
    // A stop meanwhile (sleep) drops the restart.
    bonjour.stopBonjourServer();
    EXPECT_FALSE(bonjour.restartPending());
    // Asked again after the stop, to show that a dropped restart does not keep a later one from
    // being scheduled.
    bonjour.reconnect();
    while (bonjour.restartPending() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(bonjour.started());
    EXPECT_GE(t.elapsed(), ClBonjour::reconnectDelay_ms * 9 / 10);  // a coarse timer may fire 5 % early
    EXPECT_EQ(bonjour.peers().size(), 0);  // each start begins with an empty list
}
