// What a partner without the key can make a machine do: open connections,
// claim large blocks, trickle bytes, send damaged headers. The connections
// stay within their bounds, give their memory back when they go, and the
// protocol gets one line per kind of damage, not one per damaged block.
#include "sync/SyncFixture.h"
#include "sync/block/BlockCodec.h"
#include "sync/block/BlockParser.h"
#include "sync/block/SerialTime.h"

#include <gtest/gtest.h>
#include <set>

namespace {
// A header as the wire carries it, claiming len bytes of payload.
QByteArray rawHeader(uint32_t len, uint32_t checksum = 0, uint32_t bef = SYNC_PERSONEN)
{
    SyncBlockHeader h;
    h.marker = syncMarker;
    h.bef = bef;
    h.checksum = checksum;
    h.len = len;
    QByteArray b(syncHeaderBytes, '\0');
    writeSyncHeader(reinterpret_cast<uint8_t*>(b.data()), h);
    return b;
}

int countContaining(const QStringList& lines, const char* text)
{
    int n = 0;
    for (const QString& l : lines) n += l.contains(QString::fromUtf8(text)) ? 1 : 0;
    return n;
}

class HostileInput : public SyncNetwork {
protected:
    // A partner the test speaks for byte by byte.
    struct Peer {
        QByteArray in, out;
        PipeEnd end;
        SyncConnection* connection() const { return end.connection; }
        bool open() const { return end.connection && end.connection->isOpen(); }
    };

    void SetUp() override
    {
        SyncNetwork::SetUp();
        addStation(1);
        addStation(2);
    }

    // A connection to the server from the address, or null when the server refuses it.
    Peer* connect(const QString& address)
    {
        act(server());
        if (!server().site->mayAccept(address)) return nullptr;
        peers.push_back(std::make_unique<Peer>());
        Peer& p = *peers.back();
        p.end.in = &p.in;
        p.end.out = &p.out;
        p.end.address = address;
        p.end.connection = &server().site->addConnection(std::make_unique<PipeStream>(p.end), true);
        p.out.clear();  // the server's status
        return &p;
    }
    // The server reads what the peer sent, as its stream tells it.
    void feed(Peer& p, const QByteArray& bytes)
    {
        p.in += bytes;
        act(server());
        for (int i = 0; i < 100'000 && p.open() && !p.in.isEmpty(); ++i) {
            p.end.readScheduled = false;
            p.end.connection->readable();
            if (!p.end.readScheduled && !p.in.isEmpty()) break;  // waits for room
        }
        p.in = QByteArray();  // the test's copy goes
    }
    // Bytes from the joined client, written by the test in its place.
    void fromClient(const QByteArray& bytes)
    {
        links.at(0)->toServer += bytes;
        pump();
    }
    QByteArray clientBlock(uint32_t bef, const QByteArray& content)
    {
        SyncBlockHeader h;
        h.bef = bef;
        h.sendtime = low32(client().host.localSecondsNow());
        return client().site->codec().encode(h, content);
    }
    // One second on the server's clock with its idle check.
    void second()
    {
        clock.advanceMs(1000);
        act(server());
        server().site->idleCheck();
        pump();
    }

    std::vector<std::unique_ptr<Peer>> peers;
};
} // namespace

TEST_F(HostileInput, ManyConnectionsClaimingLargeBlocksStayWithinTheBoundsAndGiveTheMemoryBack)
{
    const ConnectionLimits limits;
    ASSERT_EQ(limits.maxConnections, 64);
    ASSERT_EQ(limits.maxPerAddress, 8);
    ASSERT_EQ(limits.maxHeldBytes, 64'000'000);
    QStringList& errors = server().host.errors;

    // One address gets eight connections; the ninth and tenth are refused, said once.
    std::vector<Peer*> kept;
    for (int i = 0; i < 10; ++i)
        if (Peer* p = connect(QStringLiteral("10.9.9.9"))) kept.push_back(p);
    EXPECT_EQ(kept.size(), 8u);
    EXPECT_EQ(countContaining(errors, "10.9.9.9 abgewiesen: schon 8 Verbindungen von dieser Adresse"), 1);

    // 500 more from 100 addresses, five from each: the server stops at 64 in all.
    std::set<QString> refusedFrom;
    for (int i = 0; i < 500; ++i) {
        const QString address = QStringLiteral("10.0.0.%1").arg(i / 5 + 1);
        if (Peer* p = connect(address)) kept.push_back(p);
        else refusedFrom.insert(address);
    }
    EXPECT_EQ(kept.size(), 64u);
    EXPECT_EQ(server().site->connections().size(), 64u);
    EXPECT_EQ(countContaining(errors, "abgewiesen: schon 64 Verbindungen"), int(refusedFrom.size()))
        << "once per address, not per connection";

    // Each sends a header claiming 1,999,960 bytes and 1.99 MB of them: what is
    // held for incomplete blocks stays within 64 MB, the rest are closed.
    const QByteArray payload(1'990'000, 'x');
    std::set<QString> closedFrom;
    int64_t most = 0;
    for (Peer* p : kept) {
        feed(*p, rawHeader(1'999'960) + payload);
        most = std::max(most, server().site->heldInputBytes());
        EXPECT_LE(most, limits.maxHeldBytes);
        if (!p->open()) closedFrom.insert(p->end.address);
    }
    int open = 0;
    for (Peer* p : kept) open += p->open() ? 1 : 0;
    EXPECT_EQ(open, 32) << "32 claims of 1,999,992 bytes fit into 64,000,000";
    EXPECT_EQ(server().site->heldInputBytes(), 32 * (32 + 1'990'000));
    EXPECT_EQ(countContaining(errors, "hat keinen Platz mehr"), int(closedFrom.size()));
    for (Peer* p : kept) {
        if (p->connection() && !p->open()) {
            EXPECT_EQ(p->connection()->inputBuffered(), 0);
        }
    }

    // The partners close: nothing is held any more, and each buffer is gone.
    std::vector<SyncConnection*> closing;
    for (Peer* p : kept)
        if (p->open()) closing.push_back(p->connection());
    act(server());
    for (SyncConnection* c : closing) c->streamEnded();
    EXPECT_EQ(server().site->heldInputBytes(), 0);
    EXPECT_TRUE(server().site->connections().empty());
    for (SyncConnection* c : closing) EXPECT_EQ(c->inputBuffered(), 0);
    server().site->idleCheck();  // the closed connections are let go
}

TEST_F(HostileInput, BlocksHaveADeadlineAndPartnersAStatusDeadline)
{
    // A block of 1,000 bytes after its header (or, from a peer without the
    // key, bytes that are no block), one byte a second or all at once.
    struct Case {
        const char* what;
        bool statusOk;      // the joined client, or a peer without the key
        int pausedSeconds;  // after the header the server reads nothing for this long
        int completeAt;     // one byte a second, the rest at this second (0: never)
        int until;          // seconds watched
        int closedBy;       // closed by this second (0: still open)
        const char* line;
    };
    for (const Case c : {
             Case{"one byte a second", true, 0, 0, 100, 62, "nicht vollständig"},
             Case{"complete just within the deadline", true, 0, 59, 70, 0, ""},
             Case{"the server paused half a minute", true, 30, 0, 120, 92, "nicht vollständig"},
             Case{"no status, garbage a byte a second", false, 0, 0, 100, 62, "kein Status erhalten"},
         }) {
        SCOPED_TRACE(c.what);
        stations.clear();
        links.clear();
        peers.clear();
        addStation(1);
        addStation(2);
        Peer* peer = nullptr;
        if (c.statusOk) {
            join(server(), client());
            ASSERT_TRUE(serverSide().statusOk());
            clientEnd().dropOutput = true;  // only what the test sends reaches the server
        } else {
            peer = connect(QStringLiteral("10.1.1.1"));
            ASSERT_TRUE(peer);
        }
        auto send = [&](const QByteArray& b) {
            if (peer) feed(*peer, b);
            else fromClient(b);
        };
        auto isOpen = [&] {
            SyncConnection* con = peer ? peer->connection() : serverEnd().connection;
            return con && con->isOpen();
        };

        const QByteArray block = c.statusOk ? QByteArray(rawHeader(1000, 1000 * 'y') + QByteArray(1000, 'y'))
                                            : QByteArray(1100, char(0x11));
        int64_t sent = c.statusOk ? syncHeaderBytes : 0;
        send(block.left(sent));
        server().host.paused = true;
        for (int s = 0; s < c.pausedSeconds; ++s) second();
        server().host.paused = false;
        int closedAt = 0;
        for (int s = 1; s <= c.until && !closedAt; ++s) {
            second();
            if (s == c.completeAt) {
                send(block.mid(sent));
                sent = block.size();
            } else if (sent < block.size()) {
                send(block.mid(sent++, 1));
            }
            if (!isOpen()) closedAt = c.pausedSeconds + s;
        }
        if (c.closedBy == 0) {
            EXPECT_EQ(closedAt, 0);
            EXPECT_EQ(server().site->heldInputBytes(), 0) << "the block came whole";
        } else {
            EXPECT_GT(closedAt, c.closedBy - 3);
            EXPECT_LE(closedAt, c.closedBy);
            EXPECT_EQ(countContaining(server().host.errors, c.line), 1) << server().host.errors.join("\n").toStdString();
            EXPECT_EQ(server().site->heldInputBytes(), 0);
        }
    }
}

TEST_F(HostileInput, APartnerWhoseStatusWasReadButRefusedStaysOpen)
{
    // Its clock is wrong: it proved the key, so it keeps its connection and is checked again.
    client().host.clockOffset_s = 120;
    join(server(), client());
    ASSERT_FALSE(serverSide().statusOk());
    for (int s = 0; s < 90; ++s) {
        clock.advanceMs(1000);
        for (auto& st : stations) {
            act(*st);
            st->site->idleCheck();
        }
        pump();
    }
    ASSERT_TRUE(serverEnd().connection);
    EXPECT_TRUE(serverSide().isOpen());
    EXPECT_EQ(server().host.lines.size(), 1) << "the clock is said once";
}

TEST_F(HostileInput, RepeatedDamageIsWrittenOnceAndSummedUp)
{
    // 32 bytes each: a marker whose header holds a length no block has, one
    // whose payload's sum is wrong, and one encrypted with another key.
    const BlockCodec otherKey(QByteArray("Anders!!"), QByteArray("IVblock8"));
    SyncBlockHeader ping;
    ping.bef = BJ_PING;
    struct Case {
        const char* what;
        QByteArray damaged;
        const char* line;
        const char* summary;
    };
    const QByteArray undecryptable = otherKey.encode(ping, QByteArray(4, '\0'));
    for (const Case& c : {
             Case{"impossible length", rawHeader(7), "Block mit unmöglicher Länge 7 verworfen",
                  "weitere Blöcke mit unmöglicher Länge verworfen"},
             Case{"wrong sum", rawHeader(8, 12345) + QByteArray(8, 'z'), "checksum2(",
                  "weitere Blöcke mit falscher Prüfsumme verworfen"},
             Case{"another key", undecryptable, "recId=0000000 nicht zu entschlüsseln",
                  "weitere Blöcke nicht zu entschlüsseln"},
         }) {
        SCOPED_TRACE(c.what);
        stations.clear();
        links.clear();
        addStation(1);
        addStation(2);
        server().host.protocolOn = true;
        join(server(), client());
        clientEnd().dropOutput = true;
        QStringList& errors = server().host.errors;
        const QString summaryOf19999 = QStringLiteral("Client 2: 19999 ") + QString::fromUtf8(c.summary);

        // 20,000 damaged blocks: one line, no summary yet.
        QByteArray flood;
        for (int i = 0; i < 20'000; ++i) flood += c.damaged;
        fromClient(flood);
        EXPECT_EQ(countContaining(errors, c.line), 1);
        EXPECT_EQ(countContaining(errors, c.summary), 0);
        EXPECT_LT(errors.size(), 120) << "the skipped bytes are written for the first 99 of the run only";
        EXPECT_LT(server().host.logs.filter(QStringLiteral("<- receiveBlock")).size(), 10)
            << "the protocol lists no block it could not read";

        // Back in step: the repeats are summed up in one line.
        fromClient(clientBlock(BJ_PING, QByteArray(4, '\0')));
        EXPECT_EQ(errors.count(summaryOf19999), 1) << errors.join("\n").toStdString();

        // After a minute without a good block the repeats are summed up too.
        fromClient(c.damaged + c.damaged + c.damaged);
        EXPECT_EQ(countContaining(errors, c.line), 2);
        for (int s = 1; s <= 60; ++s) {
            if (s % 10 == 5) fromClient(c.damaged);  // keeps the connection from falling silent
            second();
            if (s == 59) {
                EXPECT_EQ(countContaining(errors, c.summary), 1) << "not before the minute";
            }
        }
        EXPECT_EQ(errors.count(QStringLiteral("Client 2: 8 ") + QString::fromUtf8(c.summary)), 1);
        EXPECT_EQ(countContaining(errors, c.line), 2);

        // And when the connection closes.
        fromClient(c.damaged + c.damaged);
        act(server());
        serverSide().close();
        EXPECT_EQ(errors.count(QStringLiteral("Client 2: 1 ") + QString::fromUtf8(c.summary)), 1);
        if (QByteArray(c.what) == "another key") {
            EXPECT_EQ(countContaining(server().host.lines, "Sync-Schlüssel"), 1) << "the message window once";
        }
    }
}
