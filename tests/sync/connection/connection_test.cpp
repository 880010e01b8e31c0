// Connections between two machines over in-memory pipes: the status exchange
// and its check, what is answered and what is not, the buffers, pings and the
// close of a silent partner.
#include "sync/SyncFixture.h"
#include "sync/block/BlockCodec.h"
#include "sync/connection/StatusRecord.h"

#include "sync/block/BlockParser.h"
#include "sync/block/SerialTime.h"

#include <gtest/gtest.h>

namespace {
// Sets up two stations but does not join them, so that a test can first change a clock, a key or
// an id that the status exchange will see.
class Connection : public SyncNetwork {
protected:
    void SetUp() override
    {
        SyncNetwork::SetUp();
        // The order counts: server() is the first station added and client() the one after it.
        addStation(1);
        addStation(2);
    }
    // Bytes the client would send next, taken off the pipe unread.
    QByteArray takeToServer(size_t i = 0)
    {
        QByteArray b = links.at(i)->toServer;
        links.at(i)->toServer.clear();
        return b;
    }
    // Builds a block outside the sender's connection, which therefore knows nothing of it. It uses
    // the sender's own codec and clock, so a changed key or clock offset shows in the block as it
    // would in a real one.
    QByteArray block(Station& from, uint32_t bef, uint32_t recId, const QByteArray& content, uint32_t fileId = 0x5151)
    {
        SyncBlockHeader h;
        h.bef = bef;
        h.recId = recId;
        h.fileId = fileId;
        h.sendtime = low32(from.host.localSecondsNow());
        return from.site->codec().encode(h, content);
    }
    QByteArray personArchive(Link link, const QString& name)
    {
        Dict d;
        d.set(KEY("Link"), Value::int64(link));
        d.set(KEY("Name"), Value(name));
        return writeKeyedArchive(Value(d));
    }
    // Hands bytes to the server's side as if the client had sent them.
    void toServer(const QByteArray& bytes)
    {
        // Pumping also passes the server's answers on to the client. A test that wants to look at
        // an answer in the pipe appends the bytes itself and calls readable() on the server's
        // side.
        links.at(0)->toServer += bytes;
        pump();
    }
};
} // namespace

TEST_F(Connection, StatusExchangeMakesBothSidesReady)
{
    // join pumps until the pipes rest, so the whole exchange is over when it returns.
    join(server(), client());
    EXPECT_TRUE(serverSide().statusOk());
    EXPECT_TRUE(clientSide().statusOk());
    // clientNo() names the partner's station, not the own one: the server's side says 2 and the
    // client's side 1.
    EXPECT_EQ(serverSide().clientNo(), 2);
    EXPECT_EQ(clientSide().clientNo(), 1);
    EXPECT_EQ(serverSide().clientName(), "user@station2");
    EXPECT_EQ(server().site->countReadyConnections(), 1);
    const Dict entry = ClientList(server().host).find(2).toDict();
    EXPECT_EQ(dicLong(entry, KEY("Online")), 2);
    EXPECT_EQ(ClientList(server().host).activeClients().toVector(), (std::vector<uint64_t>{2}));
    ASSERT_EQ(server().host.rows.size(), 1);
    EXPECT_EQ(dicLong(server().host.rows.at(0).toDict(), KEY("ClientNo")), 2);

    // Closing: the partner goes offline on the other side.
    act(client());
    // Only the client closes. The pump then finds the client's end closed and tells the server's
    // connection that its stream ended.
    clientSide().close();
    pump();
    EXPECT_EQ(server().site->countReadyConnections(), 0);
    EXPECT_EQ(dicLong(ClientList(server().host).find(2).toDict(), KEY("Online")), 0);
    EXPECT_TRUE(server().host.rows.isEmpty());
}

TEST_F(Connection, ClocksMayDifferBySixtySecondsNotMore)
{
    struct Case {
        int64_t offset;
        bool ready;
    };
    // Tries both sides of the limit in both directions, as the client's clock may be ahead or
    // behind.
    for (const Case c : {Case{60, true}, Case{-60, true}, Case{61, false}, Case{-61, false}}) {
        // Stations go before links: a connection's stream writes to its PipeEnd when destroyed,
        // and that end belongs to the link.
        stations.clear();
        links.clear();
        addStation(1);
        Station& cl = addStation(2);
        cl.host.clockOffset_s = c.offset;
        join(server(), cl);
        EXPECT_EQ(serverSide(0).statusOk(), c.ready) << c.offset;
        // Each side checks the other's time for itself, so both must come to the same result.
        EXPECT_EQ(clientSide(0).statusOk(), c.ready) << c.offset;
        if (!c.ready) {
            ASSERT_EQ(server().host.lines.size(), 1);
            EXPECT_TRUE(server().host.lines[0].contains("hat eine andere Zeit")) << server().host.lines[0].toStdString();
            EXPECT_EQ(cl.host.lines.size(), 1);
        }
    }
}

TEST_F(Connection, ClockCheckHoldsAcrossTheWrapOf2040)
{
    // 2040-02-06 06:28:10 local time: the low 32 bits of the seconds wrap six seconds later.
    clock.setNow(QDateTime(QDate(2040, 2, 6), QTime(6, 28, 10)));
    // The server is six seconds before the wrap and the client, at 06:28:30, fourteen behind it.
    // The low 32 bits are 0xFFFFFFFA and 14; only a difference taken across the wrap gives the
    // true 20 seconds.
    client().host.clockOffset_s = 20;
    join(server(), client());
    EXPECT_TRUE(serverSide().statusOk());
    EXPECT_TRUE(clientSide().statusOk());
}

TEST_F(Connection, AFailedCheckIsTriedAgainWithThePartnersNextStatus)
{
    // Twice the 60 seconds allowed, so the first exchange fails.
    client().host.clockOffset_s = 120;
    join(server(), client());
    EXPECT_FALSE(serverSide().statusOk());
    // The clock is put right; the next status exchange passes without a new connection.
    client().host.clockOffset_s = 0;
    clock.advanceMs(SyncConnection::pingInterval_ms);
    act(server());
    // Only the server's idle check runs, so a retry begun on one side has to make both sides
    // ready.
    server().site->idleCheck();
    pump();
    EXPECT_TRUE(serverSide().statusOk());
    EXPECT_TRUE(clientSide().statusOk());
    EXPECT_EQ(server().host.lines.size(), 1) << "the failure was said once";
}

TEST_F(Connection, OtherDataVersionAndStationThatDoesNotFitAreRefused)
{
    // A partner that claims to be a server too.
    Station& other = addStation(1);
    other.host.name = "fremd@server";
    // Both stations have number 1, so neither can take the other for its client or its server.
    join(server(), other);
    EXPECT_FALSE(serverSide().statusOk());
    EXPECT_FALSE(clientSide().statusOk());
    ASSERT_FALSE(server().host.lines.isEmpty());
    EXPECT_TRUE(server().host.lines[0].contains("Station 1")) << server().host.lines[0].toStdString();

    // From here on no connection is used: the record is encoded and decoded directly.
    StatusRecord s;
    s.dataVersion = 0x19000000;
    s.clientNo = 2;
    s.id = 7;
    s.clientName = QStringLiteral("alt\x01@host");
    const auto back = decodeStatusRecord(encodeStatusRecord(s));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->clientName, "alt@host") << "control characters do not reach the lists";
    // Bytes that are no archive give an empty result rather than a record of default values.
    EXPECT_FALSE(decodeStatusRecord(QByteArray("kein Archiv")).has_value());
    // Two servers do not fit, nor do the two clients 3 and 2; client 2 and server 1 do. Station
    // 256 is refused as a partner of the server.
    EXPECT_FALSE(stationFits(1, 1));
    EXPECT_FALSE(stationFits(1, 256));
    EXPECT_TRUE(stationFits(2, 1));
    EXPECT_FALSE(stationFits(3, 2));
}

TEST_F(Connection, StationHeldByAnotherRunIsRefusedUntilThatConnectionCloses)
{
    join(server(), client());
    // The client's machine restarts: a new run with a new id, while the old connection lingers.
    Station& again = addStation(2);
    // Both runs of station 2 would otherwise have the id 0x1002 from the Station constructor, and
    // the server could not tell them apart. The name stays the same.
    again.host.id = 0x9999;
    clientEnd(0).dropOutput = true;  // the old run is gone: nothing more comes from it
    // The old pipe is not closed, so the server gets no end of stream and still counts the station
    // as held.
    join(server(), again);
    EXPECT_FALSE(serverSide(1).statusOk());
    EXPECT_TRUE(server().host.lines.isEmpty()) << "the same machine's name: no message";
    // Silence closes the old connection, and the next status retry accepts the new run.
    for (int s = 0; s < 45; ++s) {
        clock.advanceMs(1000);
        act(server());
        server().site->idleCheck();
        // The new run needs its idle check too, so that it does its part in pings and status while
        // the old connection runs out.
        act(again);
        again.site->idleCheck();
        pump();
    }
    // The connection pointer becomes null once the stream is destroyed, so a null counts as closed
    // and has to be tested first.
    EXPECT_TRUE(!serverEnd(0).connection || !serverEnd(0).connection->isOpen());
    EXPECT_TRUE(serverSide(1).statusOk());
    EXPECT_EQ(server().site->countReadyConnections(), 1);
}

TEST_F(Connection, PingsKeepAnIdleConnectionAliveAndSilenceClosesIt)
{
    join(server(), client());
    // 60 seconds is about twice the time in which the silent partner below is closed, so only the
    // pings can keep this connection open.
    for (int s = 0; s < 60; ++s) {
        clock.advanceMs(1000);
        for (auto& st : stations) {
            act(*st);
            st->site->idleCheck();
        }
        pump();
    }
    EXPECT_TRUE(serverSide().isOpen()) << "pings answered: not silent";
    EXPECT_TRUE(clientSide().isOpen());
    // The client vanishes without closing.
    clientEnd().dropOutput = true;
    // Only the server's idle check runs now. The client still receives the pings, but its answers
    // are dropped, so the server hears nothing.
    for (int s = 0; s < 31; ++s) {
        clock.advanceMs(1000);
        act(server());
        server().site->idleCheck();
        pump();
    }
    EXPECT_FALSE(serverEnd().connection && serverEnd().connection->isOpen());
    EXPECT_EQ(dicLong(ClientList(server().host).find(2).toDict(), KEY("Online")), 0);
}

// An acknowledgement that was itself answered would send two machines into an endless exchange.
// Each case puts one block into the pipe and looks whether the server wrote anything back.
TEST_F(Connection, AnswersStatusPingAndDataButNeverAnAcknowledgement)
{
    join(server(), client());
    QByteArray& toClient = links.at(0)->toClient;
    struct Case {
        const char* what;
        uint32_t bef;
        bool answered;
    };
    for (const Case c : {Case{"ping", BJ_PING, true}, Case{"ping answer", BJ_PING + BJ_AKN, false},
                         Case{"server's status answer", BJ_CLIENT_STATUS + BJ_AKN, false},
                         Case{"acknowledgement", SYNC_PERSONEN + SYNC_RET_OK, false},
                         Case{"command nobody receives", 0x30990, false},
                         Case{"record", SYNC_PERSONEN, true}}) {
        // Only the record needs a readable archive; its Link is the same number as the block's
        // recId.
        const QByteArray content = c.bef == SYNC_PERSONEN ? personArchive(0x2000001, "Neu") : QByteArray(4, '\0');
        links.at(0)->toServer += block(client(), c.bef, c.bef == SYNC_PERSONEN ? 0x2000001 : 0, content);
        act(server());
        // Called directly instead of pumping, which would let the client read the answer before
        // the test sees it.
        serverSide().readable();
        EXPECT_EQ(!toClient.isEmpty(), c.answered) << c.what;
        if (c.answered) {
            const BlockFind f = findBlock(reinterpret_cast<const uint8_t*>(toClient.constData()), toClient.size());
            EXPECT_EQ(f.kind, BlockFind::Kind::Block);
            // The answers differ by layer: a ping comes back with BJ_AKN added, a record with
            // SYNC_RET_OK added.
            EXPECT_EQ(f.header.bef, c.bef == BJ_PING ? uint32_t(BJ_PING + BJ_AKN) : c.bef + SYNC_RET_OK) << c.what;
        }
        // An answer left here would make the next case look answered.
        toClient.clear();
    }
}

TEST_F(Connection, DataBeforeTheStatusPassedIsDroppedUnanswered)
{
    // Far beyond the 60 seconds allowed, so the connection is open but its status never passes.
    client().host.clockOffset_s = 300;
    join(server(), client());
    ASSERT_FALSE(serverSide().statusOk());
    links.at(0)->toClient.clear();
    toServer(block(client(), SYNC_PERSONEN, 0x2000001, personArchive(0x2000001, "Zu früh")));
    EXPECT_EQ(server().list->count(), 0);
    EXPECT_TRUE(links.at(0)->toClient.isEmpty());
}

TEST_F(Connection, TwoBlocksInOneReadAndABadChecksumBetween)
{
    join(server(), client());
    QByteArray bad = block(client(), SYNC_PERSONEN, 0x2000002, personArchive(0x2000002, "Kaputt"));
    // Byte 40 lies behind the 32 header bytes, in the payload. Marker and length stay right, and
    // the checksum no longer fits.
    bad[40] = char(bad[40] ^ 0x10);
    // All three blocks are in the pipe before the single read, so the connection has to go on
    // cutting after the first block and after the damaged one.
    links.at(0)->toServer += block(client(), SYNC_PERSONEN, 0x2000001, personArchive(0x2000001, "Eins")) + bad
                             + block(client(), SYNC_PERSONEN, 0x2000003, personArchive(0x2000003, "Drei"));
    act(server());
    serverSide().readable();
    EXPECT_EQ(server().list->count(), 2);
    EXPECT_EQ(nameOf(server(), 0x2000001), "Eins");
    EXPECT_EQ(nameOf(server(), 0x2000003), "Drei");
    // Nothing of the damaged block may stay behind, or it would stand before the next data.
    EXPECT_EQ(serverSide().inputBuffered(), 0);
    int acks = 0;
    const QByteArray answers = links.at(0)->toClient;
    for (int64_t at = 0; at < answers.size();) {
        const BlockFind f = findBlock(reinterpret_cast<const uint8_t*>(answers.constData()) + at, answers.size() - at);
        if (f.kind == BlockFind::Kind::Block) ++acks;
        // A wait consumes nothing; without this exit the loop would not end.
        if (f.consumed == 0) break;
        at += f.consumed;
    }
    EXPECT_EQ(acks, 2) << "the damaged block gets no answer: its sender tries again";
}

TEST_F(Connection, BlocksUpToTheLargestAreQueuedAndTheOutputBufferIsCapped)
{
    join(server(), client());
    // With no room in the pipe, whatever is queued stays in the connection's buffer and counts
    // against its limit.
    serverEnd().capacity = 0;  // the partner reads nothing now
    act(server());
    SyncConnection& c = serverSide();
    QByteArray largest(SYNC_COMMAND_MAX, 'x');
    EXPECT_EQ(c.sendCommand(largest), 0);
    // One byte over the limit is refused for its own size, whatever room the buffer has, and the
    // user is told.
    EXPECT_EQ(c.sendCommand(QByteArray(SYNC_COMMAND_MAX + 1, 'x')), -1);
    EXPECT_EQ(c.lastRefusal(), SyncConnection::Refusal::TooLarge);
    ASSERT_EQ(server().host.lines.size(), 1);
    EXPECT_EQ(server().host.lines[0], "Datensatz(2000001 Bytes) ist größer als der Sync-Puffer(2000000 Bytes)");
    EXPECT_EQ(c.sendCommand(largest), 0);
    // Two largest commands are queued, 4,000,000 bytes, and this one is a single byte longer than
    // the room left. It must itself be no longer than a largest command, or the refusal would be
    // TooLarge.
    EXPECT_EQ(c.sendCommand(QByteArray(SYNC_BUFFER_MAX - 2 * SYNC_COMMAND_MAX + 1, 'x')), -1);
    EXPECT_EQ(c.lastRefusal(), SyncConnection::Refusal::BufferFull);
    EXPECT_LE(c.outputBuffered(), SYNC_BUFFER_MAX);
}

TEST_F(Connection, ReceivedDataWaitWhileAModalSessionRuns)
{
    join(server(), client());
    server().host.paused = true;
    links.at(0)->toServer += block(client(), SYNC_PERSONEN, 0x2000001, personArchive(0x2000001, "Später"));
    act(server());
    serverSide().readable();
    EXPECT_EQ(server().list->count(), 0);
    // Longer than the 31 seconds of silence that close a connection in the ping test.
    clock.advanceMs(40'000);
    server().site->idleCheck();
    EXPECT_TRUE(serverSide().isOpen()) << "a paused machine does not call its partner silent";
    server().host.paused = false;
    // No new bytes arrive: the idle check alone has to take up the data that waited.
    server().site->idleCheck();
    EXPECT_EQ(server().list->count(), 1);
}

TEST_F(Connection, AnotherSyncKeyIsSaidOnceAndNothingIsApplied)
{
    // Changed before joining, so the very first status block already meets the wrong key. The
    // vector stays the same, and only the key differs.
    server().site->setKey(QByteArray("Anders!!"), QByteArray("IVblock8"));
    join(server(), client());
    EXPECT_FALSE(serverSide().statusOk());
    EXPECT_FALSE(clientSide().statusOk());
    // Lets the status be tried again over 25 seconds, to show that the retries do not repeat the
    // message.
    for (int s = 0; s < 25; ++s) {
        clock.advanceMs(1000);
        for (auto& st : stations) {
            act(*st);
            st->site->idleCheck();
        }
        pump();
    }
    EXPECT_EQ(client().host.lines.size(), 1);
    EXPECT_TRUE(client().host.lines[0].contains("Sync-Schlüssel")) << client().host.lines[0].toStdString();
}
