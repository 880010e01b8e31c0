// The sync pass and the receive contract between machines in one process:
// order, acknowledgements, resends, conflicts, deletions, forwarding and the
// refusals that must not repeat for ever.
#include "sync/SyncFixture.h"
#include "sync/block/BlockParser.h"
#include "sync/block/SerialTime.h"

#include <gtest/gtest.h>

namespace {
// Runs the sync of person records between a server (station 1) and its clients in one process, on
// a clock that the tests move themselves. The tests connect machines with join(), change records
// and drive the traffic in steps: sendSyncAll() writes blocks into the buffers in links, pump()
// carries them over, pass() does one round and settle() lets everything come to rest. Between the
// steps the bytes lie in toClient and toServer, where a test can drop, hold back or swap them.
// Outcomes are read from the records' ChangeSet and SyncArray, the server's ClientList and the
// lines each host collected.
class Dispatch : public SyncNetwork {
protected:
    void SetUp() override
    {
        SyncNetwork::SetUp();
        addStation(1);
        addStation(2);
    }
    // The blocks the server sent in its last pass, by recId, in order.
    std::vector<uint32_t> recIdsSentTo(size_t link = 0)
    {
        std::vector<uint32_t> out;
        const QByteArray& b = links.at(link)->toClient;
        // Blocks differ in length, so the offset moves on by what findBlock consumed. With 0
        // consumed it would stay where it is, so the loop has to end there.
        for (int64_t at = 0; at < b.size();) {
            const BlockFind f = findBlock(reinterpret_cast<const uint8_t*>(b.constData()) + at, b.size() - at);
            if (f.consumed == 0) break;
            // Acknowledgements use the same command with a result added to it. Only blocks with
            // result 0 are records the server sent itself.
            if (f.kind == BlockFind::Kind::Block && commandOf(f.header.bef) == SYNC_PERSONEN
                && resultOf(f.header.bef) == 0)
                out.push_back(f.header.recId);
            at += f.consumed;
        }
        return out;
    }
    // Both machines send before either has heard of the other, then everything settles after the resend wait.
    void crossPasses()
    {
        // Nothing is delivered before pump(), so each machine has sent its own version before it
        // receives the other's. A delivery in between would let one machine see the other's change
        // first, and the passes would no longer cross.
        act(server());
        server().site->sendSyncAll();
        act(client());
        client().site->sendSyncAll();
        pump();
        clock.advanceMs(20'000);
        settle();
    }
    // SyncArray keeps an entry for a copy that was sent and not yet acknowledged, so 1 means that
    // an answer is still awaited.
    static int copies(const Dict& d) { return d.value(KEY("SyncArray")).toArray().size(); }
    // The Dict is passed by value but shares its contents with the caller's, so setting the time
    // here changes the record in the list as well.
    void setChangeTime(Dict d, const QDateTime& t) { d.set(KEY("ChangeTime"), Value(dateOfDateTime(t))); }
};
} // namespace

TEST_F(Dispatch, RecordsTravelBothWaysAndAreAcknowledged)
{
    join(server(), client());
    const Dict a = add(server(), "Anna");
    const Dict b = add(client(), "Bernd");
    // ChangeSet names the stations that still need the record. With one client joined that is
    // station 2, and the server's entry for that client counts the same record in Unsync.
    EXPECT_EQ(a.value(KEY("ChangeSet")).toIndexSet().toVector(), (std::vector<uint64_t>{2}));
    EXPECT_EQ(dicLong(ClientList(server().host).find(2).toDict(), KEY("Unsync")), 1);
    settle();
    EXPECT_EQ(nameOf(client(), linkOf(a)), "Anna");
    EXPECT_EQ(nameOf(server(), linkOf(b)), "Bernd");
    EXPECT_EQ(contents(server()), contents(client()));
    for (Station* s : {&server(), &client()})
        for (int i = 0; i < s->list->count(); ++i) EXPECT_FALSE(hasSyncPending(s->list->dict(i)));
    const Dict entry = ClientList(server().host).find(2).toDict();
    EXPECT_EQ(dicLong(entry, KEY("Unsync")), 0);
    EXPECT_EQ(dicLong(entry, KEY("AnzUnsyncTO")), 0);
    EXPECT_TRUE(server().host.synced);
    EXPECT_TRUE(client().host.synced);
    EXPECT_TRUE(server().site->lists()[0]->pending().empty());
    // A record received from station 2 keeps its Link and times.
    EXPECT_EQ(linkStation(linkOf(b)), 2);
    EXPECT_EQ(find(server(), linkOf(b))->value(KEY("ChangeTime")), b.value(KEY("ChangeTime")));
    // Nothing pending: a pass sends nothing and reads no record.
    EXPECT_EQ(pass(server()), 0);
}

TEST_F(Dispatch, DeletedRecordsGoFirstAndTheDeletionArrives)
{
    join(server(), client());
    const Dict a = add(server(), "Bleibt");
    const Dict b = add(server(), "Geht");
    settle();
    act(server());
    // The new record is made before the deletion, so plain order of change would send it first.
    // The expected order, b and then c, shows that the deletion overtakes it; the first record is
    // missing from the list because settle() already had it acknowledged.
    const Dict c = add(server(), "Neu");
    act(server());
    server().list->deleteRecord(server().list->indexOfLink(linkOf(b)));
    act(server());
    server().site->sendSyncAll();
    // This has to be read before pump(), while the sent bytes are still in the buffer. recId
    // carries the low 32 bits of the Link, hence the casts.
    EXPECT_EQ(recIdsSentTo(), (std::vector<uint32_t>{uint32_t(linkOf(b)), uint32_t(linkOf(c))}));
    pump();
    settle();
    EXPECT_TRUE(dicBool(*find(client(), linkOf(b)), KEY("Deleted")));
    EXPECT_EQ(contents(server()), contents(client()));
    (void)a;
}

TEST_F(Dispatch, ConflictsEndWithTheSameRecordOnBothMachines)
{
    const QDateTime base(QDate(2026, 5, 4), QTime(9, 0));
    struct Case {
        const char* what;
        int serverSeconds, clientSeconds;
        const char* winner;
    };
    for (const Case c : {Case{"server changed later", 30, 10, "Server"}, Case{"client changed later", 10, 30, "Client"},
                         Case{"client one second later", 10, 11, "Client"},
                         Case{"at the same second the higher station", 20, 20, "Client"}}) {
        // Every case starts with new machines and an empty link, so lines and copies of the case
        // before cannot count towards this one.
        stations.clear();
        links.clear();
        addStation(1);
        addStation(2);
        join(server(), client());
        const Dict rec = add(server(), "Original");
        settle();
        Dict onServer = *find(server(), linkOf(rec));
        Dict onClient = *find(client(), linkOf(rec));
        edit(server(), onServer, "Server");
        edit(client(), onClient, "Client");
        // The times are set after edit(), which stamps its own. So the table alone decides: with
        // 30 and 10 the server's change is from 09:00:30 and the client's from 09:00:10, and the
        // server wins. At 20 and 20 the times are equal and station 2 wins over station 1.
        setChangeTime(onServer, base.addSecs(c.serverSeconds));
        setChangeTime(onClient, base.addSecs(c.clientSeconds));
        crossPasses();
        EXPECT_EQ(nameOf(server(), linkOf(rec)), c.winner) << c.what;
        EXPECT_EQ(nameOf(client(), linkOf(rec)), c.winner) << c.what;
        EXPECT_EQ(contents(server()), contents(client())) << c.what;
        // The machine whose change lost says so once.
        Station& loser = std::string(c.winner) == "Server" ? client() : server();
        EXPECT_EQ(loser.host.lines.filter("überschrieben").size(), 1) << c.what;
        for (Station* s : {&server(), &client()}) EXPECT_FALSE(hasSyncPending(*find(*s, linkOf(rec)))) << c.what;
    }
}

TEST_F(Dispatch, AnUnacknowledgedCopyIsSentAgainAfterTheWaitButNotWhileThePartnerTalks)
{
    join(server(), client());
    const Dict a = add(server(), "Anna");
    clientEnd().dropOutput = true;  // the acknowledgement is lost
    pass(server());
    EXPECT_EQ(copies(*find(server(), linkOf(a))), 1);
    clientEnd().dropOutput = false;
    links.at(0)->toClient.clear();
    // The partner keeps talking: while it does, and no resend happened yet, the copy waits.
    for (int s = 0; s < 20; ++s) {
        // Twenty steps of one second add up to more than the 16 seconds that trigger the resend
        // below. Time since sending is therefore not enough; the client's block in each step is
        // what holds the copy back.
        clock.advanceMs(1000);
        const Dict other = add(client(), QStringLiteral("Talk %1").arg(s));
        pass(client());
        pass(server());
        (void)other;
    }
    EXPECT_EQ(copies(*find(server(), linkOf(a))), 1) << "not resent while the partner exchanged blocks";
    EXPECT_EQ(dicLong(ClientList(server().host).find(2).toDict(), KEY("SyncTry")), 0);
    // Quiet for the wait: the copy goes again and is acknowledged now.
    clock.advanceMs(16'000);
    pass(server());
    // One pass is enough to send the copy again and take in its answer. SyncTry goes from 0 to 1,
    // so it counts the resend and not the first sending.
    EXPECT_EQ(dicLong(ClientList(server().host).find(2).toDict(), KEY("SyncTry")), 1);
    EXPECT_FALSE(hasSyncPending(*find(server(), linkOf(a))));
}

TEST_F(Dispatch, AnAcknowledgementOfAnOlderCopyLeavesTheNewerOnePending)
{
    join(server(), client());
    const Dict a = add(server(), "Erste Fassung");
    // First copy sent, its acknowledgement held back; then a newer copy in the same second.
    act(server());
    server().site->sendSyncAll();
    act(client());
    client().list->setListboxIsOpen(false);
    const QByteArray firstCopy = links.at(0)->toClient;
    links.at(0)->toClient.clear();
    // The clock is not moved between the two versions, so their change times cannot tell them
    // apart. The acknowledgement has to be matched to the copy it answers, or the newer version
    // would count as delivered.
    edit(server(), *find(server(), linkOf(a)), "Zweite Fassung");
    act(server());
    server().site->sendSyncAll();
    const QByteArray secondCopy = links.at(0)->toClient;
    // Putting the first copy back in place of the second makes the client see only the older
    // version, and its answer refers to that one.
    links.at(0)->toClient = firstCopy;
    // The client applies the first copy and answers it; the second is lost on the way.
    pump();
    const Dict onServer = *find(server(), linkOf(a));
    EXPECT_EQ(copies(onServer), 1) << "the answer to the first copy does not clear the second";
    EXPECT_EQ(nameOf(client(), linkOf(a)), "Erste Fassung");
    // The second copy was lost, so it reaches the client only by a resend, which needs the wait to
    // run out first.
    clock.advanceMs(16'000);
    settle();
    EXPECT_EQ(nameOf(client(), linkOf(a)), "Zweite Fassung");
    EXPECT_FALSE(hasSyncPending(*find(server(), linkOf(a))));
    (void)secondCopy;
}

TEST_F(Dispatch, TheServerPassesRecordsOnButNotBack)
{
    Station& third = addStation(3);
    join(server(), client());
    join(server(), third);
    const Dict r = add(client(), "Von Zwei");
    pass(client());
    const Dict onServer = *find(server(), linkOf(r));
    // The record came from station 2, so the server marks it for station 3 alone. With 2 in the
    // set it would travel back to its sender.
    EXPECT_EQ(onServer.value(KEY("ChangeSet")).toIndexSet().toVector(), (std::vector<uint64_t>{3}));
    settle();
    EXPECT_EQ(nameOf(third, linkOf(r)), "Von Zwei");
    EXPECT_EQ(contents(client()), contents(third));
    EXPECT_EQ(contents(server()), contents(third));
    // A client does not pass on what it received.
    EXPECT_FALSE(hasSyncPending(*find(third, linkOf(r))));
}

TEST_F(Dispatch, PassesResumeWhereTheBlockLimitCutThem)
{
    join(server(), client());
    // With at most three blocks a pass, seven records need passes of 3, 3 and 1. The fourth
    // returns 0, which shows that no record was sent twice after a cut.
    server().host.blocks = 3;
    for (int i = 0; i < 7; ++i) add(server(), QStringLiteral("P%1").arg(i));
    EXPECT_EQ(pass(server()), 3);
    EXPECT_EQ(pass(server()), 3);
    EXPECT_EQ(pass(server()), 1);
    EXPECT_EQ(pass(server()), 0);
    EXPECT_EQ(client().list->count(), 7);
}

TEST_F(Dispatch, APartnerWithoutRoomStopsThePassAndLaterGetsEverythingInOrder)
{
    join(server(), client());
    std::vector<Link> order;
    for (int i = 0; i < 50; ++i) order.push_back(linkOf(add(server(), QStringLiteral("P%1").arg(i))));
    serverEnd().capacity = 0;  // the partner reads nothing now
    act(server());
    // The first call still counts one block although the partner takes nothing, and the second
    // call adds none while that one waits.
    EXPECT_EQ(server().site->sendSyncAll(), 1) << "the pass waits for the partner instead of going round the queue";
    EXPECT_EQ(server().site->sendSyncAll(), 0);
    // A capacity of -1 lifts the limit. The client must then list the records in the order the
    // server made them, so the stop may neither skip a record nor let a later one overtake.
    serverEnd().capacity = -1;
    pump();
    settle();
    ASSERT_EQ(client().list->count(), 50);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(client().list->linkAt(i), order[size_t(i)]) << i;
    EXPECT_TRUE(server().site->lists()[0]->pending().empty());
}

TEST_F(Dispatch, TheSyncKeepsWorkingAcrossTheWrapOf2040)
{
    // The start is 26 seconds before 06:28:16, so the advance of 40 seconds between the two edits
    // is sure to cross the wrap.
    clock.setNow(QDateTime(QDate(2040, 2, 6), QTime(6, 27, 50)));
    join(server(), client());
    const Dict a = add(server(), "Vorher");
    settle();
    // Across 06:28:16: a change on each side, the later one after the wrap.
    Dict onClient = *find(client(), linkOf(a));
    Dict onServer = *find(server(), linkOf(a));
    edit(server(), onServer, "Server vor dem Umlauf");
    clock.advanceMs(40'000);
    edit(client(), onClient, "Client nach dem Umlauf");
    // The client's change is the later one but has the smaller low 32 bits. A plain comparison of
    // those bits would let the server's older change win.
    EXPECT_LT(low32(changeTimeSeconds(onClient)), low32(changeTimeSeconds(onServer))) << "the 32 bits wrapped";
    crossPasses();
    EXPECT_EQ(nameOf(server(), linkOf(a)), "Client nach dem Umlauf");
    EXPECT_EQ(contents(server()), contents(client()));
    EXPECT_EQ(server().site->countReadyConnections(), 1);
}

TEST_F(Dispatch, AWrongFileIdIsSaidOnceAndStopsTheSending)
{
    // The id is changed before join(), so the server's first blocks already meet a client with
    // another file.
    client().root.set(KEY("FileId"), Value::int64(0x7777));
    join(server(), client());
    add(server(), "Anna");
    add(server(), "Bernd");
    pass(server());
    EXPECT_EQ(client().host.lines.filter("Falsche Daten-Basis").size(), 1);
    EXPECT_EQ(server().host.lines.filter("andere Datei").size(), 1);
    EXPECT_TRUE(serverSide().wrongFileId());
    links.at(0)->toClient.clear();
    for (int i = 0; i < 5; ++i) {
        // Each step is longer than the resend wait, so a sender that ignored the refusal would
        // have sent the records again in every round.
        clock.advanceMs(20'000);
        pass(server());
    }
    EXPECT_TRUE(links.at(0)->toClient.isEmpty() || recIdsSentTo().empty()) << "nothing more is sent";
    EXPECT_EQ(client().list->count(), 0);
}

TEST_F(Dispatch, AnOversizedRecordIsReportedOnceAndTriedAgainAfterAChange)
{
    join(server(), client());
    Dict big = add(server(), "Groß");
    act(server());
    big.set(KEY("Blob"), Value(QByteArray(2'100'000, 'x')));
    server().list->setChanged(big);
    // The record stays pending and is met again in each pass, yet four passes may leave only one
    // line. The change to 1000 bytes further down makes it eligible again.
    for (int i = 0; i < 4; ++i) pass(server());
    EXPECT_EQ(server().host.lines.filter("größer als der Sync-Puffer").size(), 1);
    EXPECT_TRUE(hasSyncPending(*find(server(), linkOf(big))));
    big.set(KEY("Blob"), Value(QByteArray(1000, 'x')));
    clock.advanceMs(1000);
    act(server());
    server().list->setChanged(big);
    settle();
    ASSERT_TRUE(find(client(), linkOf(big)).has_value());
    EXPECT_EQ(find(client(), linkOf(big))->value(KEY("Blob")).toData().size(), 1000);
}

TEST_F(Dispatch, ARemovedClientNoLongerPinsChangedRecords)
{
    Station& third = addStation(3);
    join(server(), client());
    join(server(), third);
    act(third);
    // Closing the connection does not take station 3 off the server's books, so new records are
    // still marked for it. Only removeClient() ends that, and the pass after it must leave neither
    // the mark nor the entry in pending().
    third.site->closeAll();
    pump();
    const Dict r = add(server(), "Für alle");
    settle();
    EXPECT_EQ(find(server(), linkOf(r))->value(KEY("ChangeSet")).toIndexSet().toVector(),
              (std::vector<uint64_t>{3}))
        << "station 3 is away: the record waits for it";
    server().site->removeClient(3);
    pass(server());
    EXPECT_FALSE(hasSyncPending(*find(server(), linkOf(r))));
    EXPECT_TRUE(server().site->lists()[0]->pending().empty());
}

TEST_F(Dispatch, AHeldBackListAnswersLaterAndAnOpenDialogDoesNotStopARecord)
{
    join(server(), client());
    const Dict a = add(server(), "Anna");
    settle();
    // A modal pick list on the client's list: the record waits and comes when it closes.
    client().list->setListboxIsOpen(true);
    edit(server(), *find(server(), linkOf(a)), "Anna neu");
    pass(server());
    EXPECT_EQ(nameOf(client(), linkOf(a)), "Anna");
    client().list->setListboxIsOpen(false);
    clock.advanceMs(16'000);
    settle();
    EXPECT_EQ(nameOf(client(), linkOf(a)), "Anna neu");

    // An edit dialog works on a copy: the received record is applied and keeps the dialog's mark.
    Dict local = *find(client(), linkOf(a));
    dicSetBool(local, KEY("OpenDialog"), true);
    edit(server(), *find(server(), linkOf(a)), "Anna dritte");
    settle();
    const Dict now = *find(client(), linkOf(a));
    EXPECT_EQ(dicString(now, KEY("Name")), "Anna dritte");
    EXPECT_TRUE(dicBool(now, KEY("OpenDialog")));
    // sameAs asks whether both are the same dictionary, not whether their contents match. The
    // reference taken before the transfer must therefore still be the one in the list.
    EXPECT_TRUE(now.sameAs(local)) << "replaced in place: whoever holds the record sees the new one";
}

TEST_F(Dispatch, DamagedOrForeignRecordsAreRefusedNeverApplied)
{
    join(server(), client());
    // Encodes a well-formed block and puts it straight into the server's input, past the client's
    // list, which would not produce such contents. Command and file id fit, so a refusal can only
    // come from the content.
    auto send = [&](uint32_t recId, const QByteArray& content) {
        SyncBlockHeader h;
        h.bef = SYNC_PERSONEN;
        h.recId = recId;
        h.fileId = 0x5151;
        h.sendtime = low32(client().host.localSecondsNow());
        links.at(0)->toServer += client().site->codec().encode(h, content);
        pump();
    };
    Dict other;
    other.set(KEY("Link"), Value::int64(0x2000099));
    send(0x2000001, writeKeyedArchive(Value(other)));                   // Link and recId differ
    send(0x2000002, QByteArray("kein Archiv"));                          // not an archive
    send(0x2000003, writeKeyedArchive(Value(Array{Value(1)})));         // not a record
    send(0, writeKeyedArchive(Value(Dict())));                           // no Link at all
    EXPECT_EQ(server().list->count(), 0);
    EXPECT_EQ(server().host.lines.filter("beschädigt").size(), 4);
    // Refusing a record must not cost the connection, or one damaged record would stop the sync of
    // all others.
    EXPECT_EQ(serverSide().isOpen(), true);
}
