// The sync state of records and the client list with its counters.
#include "sync/SyncFixture.h"
#include "sync/tracking/PendingIndex.h"

#include "sync/block/BlockParser.h"
#include "sync/block/SerialTime.h"

#include <gtest/gtest.h>

namespace {
// Follows a record's sync state through markChanged, updatePending and clearChangeSet, and checks
// after the steps both the record and the client counters kept with the host. A station waits in
// the record's ChangeSet until the record is sent to it; the send moves it into a SyncArray entry
// with time and digest, and a matching acknowledgement removes that entry. Unsync counts the first
// stage for a client, AnzUnsyncTO the second. The client list has to be filled before a change is
// marked, since it decides who is queued. PendingIndex is tested by itself, without host or
// records.
class ChangeTracking : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        setClock(&clock);
    }
    // A server with clients 2 and 3 known.
    void serverWithClients()
    {
        host.prefs.set(KEY("ClientServer"), Value::int64(1));
        ClientList clients(host);
        clients.setClientStatus("user@zwei", 2, 2);
        clients.setClientStatus("user@drei", 3, 0);
    }
    // Builds a new ClientList on each call, so the number comes from what the host holds now and
    // not from a list the test has kept.
    int64_t counter(int64_t no, const char* key)
    {
        return dicLong(ClientList(host).find(no).toDict(), Key(QString::fromLatin1(key)));
    }
    static std::vector<uint64_t> changeSet(const Dict& d) { return d.value(KEY("ChangeSet")).toIndexSet().toVector(); }
    static Dict entry(const Dict& d, int i) { return d.value(KEY("SyncArray")).toArray().at(i).toDict(); }

    ManualClock clock;
    TestHost host;
};
} // namespace

TEST_F(ChangeTracking, LocalChangeOnTheServerQueuesEveryClientOnce)
{
    serverWithClients();
    Dict record;
    markChanged(host, record, 0);
    EXPECT_EQ(changeSet(record), (std::vector<uint64_t>{2, 3}));
    EXPECT_TRUE(record.value(KEY("ChangeTime")).isDate());
    EXPECT_EQ(counter(2, "Unsync"), 1);
    EXPECT_EQ(counter(3, "Unsync"), 1);
    // Stations 2 and 3 are already in the ChangeSet, so the counters, which count records and not
    // edits, stay at 1.
    markChanged(host, record, 0);
    EXPECT_EQ(counter(2, "Unsync"), 1) << "the same change again raises nothing";
    EXPECT_EQ(counter(3, "Unsync"), 1);
    EXPECT_TRUE(hasSyncPending(record));
}

TEST_F(ChangeTracking, ReceivedRecordsTravelOnFromTheServerOnly)
{
    serverWithClients();
    Dict received;
    const Date t = dateOfDateTime(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    received.set(KEY("ChangeTime"), Value(t));
    // The last argument is the station the record came from, 0 for a local change. Of the clients
    // 2 and 3 the sender 3 is left out, so the record does not travel back to it.
    markChanged(host, received, 3);
    EXPECT_EQ(changeSet(received), (std::vector<uint64_t>{2}));
    EXPECT_EQ(received.value(KEY("ChangeTime")).toDate(), t) << "a received record keeps its change time";

    // A client queues every local change for the server alone.
    TestHost client;
    client.prefs.set(KEY("ClientServer"), Value::int64(2));
    ClientList(client).updateActiveClients();
    Dict local;
    markChanged(client, local, 0);
    EXPECT_EQ(changeSet(local), (std::vector<uint64_t>{1}));
    // A record from the server is not queued back to it.
    Dict fromServer;
    markChanged(client, fromServer, 1);
    EXPECT_FALSE(fromServer.contains(KEY("ChangeSet")));

    // Alone: only the change time.
    TestHost alone;
    Dict d;
    markChanged(alone, d, 0);
    EXPECT_FALSE(hasSyncPending(d));
    EXPECT_TRUE(d.contains(KEY("ChangeTime")));
}

TEST_F(ChangeTracking, SendsAndAcknowledgementsMatchTheCopyExactly)
{
    serverWithClients();
    Dict r;
    markChanged(host, r, 0);
    // Below 4,294,967,296, so the low 32 bits hold the whole time, but above 2,147,483,647, so it
    // would not survive a signed 32-bit number.
    const int64_t t1 = 3'900'000'000;
    // With true this records a send: 2 leaves the ChangeSet and gets a SyncArray entry holding t1
    // and 0xAAAA. With false, as further down, it takes in an acknowledgement, which has to match
    // such an entry.
    EXPECT_EQ(updatePending(host, r, 2, t1, true, 0xAAAA), 3);
    EXPECT_EQ(changeSet(r), (std::vector<uint64_t>{3}));
    EXPECT_EQ(counter(2, "AnzUnsyncTO"), 1);
    // Sent again in the same second with other content: one entry, counted once.
    updatePending(host, r, 2, t1, true, 0xBBBB);
    ASSERT_EQ(r.value(KEY("SyncArray")).toArray().size(), 1);
    EXPECT_EQ(dicLong(entry(r, 0), KEY("SyncDigest")), 0xBBBB);
    EXPECT_EQ(counter(2, "AnzUnsyncTO"), 1);

    struct Ack {
        const char* what;
        int64_t time;
        uint32_t digest;
        bool clears;
    };
    // The entry now holds station 2, t1 and 0xBBBB. Each case departs from it in just one of the
    // three, so none may clear it. 0xAAAA belongs to the content that the second send replaced:
    // accepting it would drop the newer copy before the partner has confirmed it.
    for (const Ack& a : {Ack{"another time", t1 + 1, 0xBBBB, false}, Ack{"the older copy", t1, 0xAAAA, false},
                         Ack{"a station without a copy", t1, 0xBBBB, false}}) {
        // The deep copy keeps r and its entry untouched for the acknowledgements below. The
        // counters are not copied; they belong to the host and are shared by all cases.
        Dict copy = r.deepCopy();
        updatePending(host, copy, std::string(a.what) == "a station without a copy" ? 3 : 2, a.time, false, a.digest);
        EXPECT_TRUE(copy.contains(KEY("SyncArray"))) << a.what;
    }
    EXPECT_EQ(counter(2, "AnzUnsyncTO"), 1);
    // The wire carries the low 32 bits; a partner without digests answers 0.
    Dict exact = r.deepCopy();
    updatePending(host, exact, 2, int64_t(low32(t1)), false, 0xBBBB);
    EXPECT_FALSE(exact.contains(KEY("SyncArray")));
    EXPECT_EQ(counter(2, "AnzUnsyncTO"), 0);
    // A digest of 0 is matched by station and time alone, although the entry holds 0xBBBB. The
    // counter already fell to 0 with the copy above, so this second clearing would take it to -1
    // without a lower limit.
    updatePending(host, r, 2, int64_t(low32(t1)), false, 0);
    EXPECT_FALSE(r.contains(KEY("SyncArray")));
    EXPECT_EQ(counter(2, "AnzUnsyncTO"), 0) << "never below 0";
    EXPECT_EQ(host.lastActivity, host.localSecondsNow());
}

TEST_F(ChangeTracking, ClearingTheChangeSetLowersTheCountersNotBelowZero)
{
    serverWithClients();
    Dict r;
    markChanged(host, r, 0);
    clearChangeSet(host, r);
    EXPECT_FALSE(r.contains(KEY("ChangeSet")));
    EXPECT_EQ(counter(2, "Unsync"), 0);
    // This record names station 2 but never went through markChanged, so no counter was raised for
    // it. Clearing it meets a counter that is already 0.
    Dict other;
    other.set(KEY("ChangeSet"), Value(IndexSet{2}));
    clearChangeSet(host, other);
    EXPECT_EQ(counter(2, "Unsync"), 0);
}

TEST_F(ChangeTracking, CountsAndStateTexts)
{
    serverWithClients();
    Dict r;
    markChanged(host, r, 0);
    updatePending(host, r, 2, 0x1234, true, 1);
    // Station 3, still queued in the ChangeSet, comes first; station 2, whose copy awaits its
    // acknowledgement, stands in brackets.
    EXPECT_EQ(syncStateText(host, r), "3[2]");
    for (const Value& c : ClientList(host).clients()) {
        Dict d = c.toDict();
        d.remove(KEY("Unsync"));
    }
    EXPECT_EQ(countUnsynced(host, r, true), 2);
    EXPECT_EQ(counter(3, "Unsync"), 1);
    EXPECT_EQ(counter(2, "AnzUnsyncTO2"), 1);
    EXPECT_EQ(counter(2, "AnzUnsyncTO"), 1);
}

TEST_F(ChangeTracking, ClientListStatusPruneAndRemoval)
{
    // A client keeps only the second entry of the server.
    host.prefs.set(KEY("ClientServer"), Value::int64(2));
    Array list;
    for (int64_t no : {1, 1, 2}) {
        Dict c;
        c.set(KEY("ClientNo"), Value::int64(no));
        // The name takes the list's size before the append, giving n0 and n1 for the two entries
        // of station 1 and n2 for the client's own number 2. This tells apart which of the two
        // equal numbers survives the pruning.
        c.set(KEY("ClientName"), Value(QStringLiteral("n%1").arg(list.size())));
        list.append(Value(c));
    }
    host.prefs.set(KEY("ClientsArray"), Value(list));
    ClientList(host).pruneClients();
    ASSERT_EQ(ClientList(host).clients().size(), 1);
    EXPECT_EQ(dicString(ClientList(host).clients().at(0).toDict(), KEY("ClientName")), "n1");
    ClientList(host).updateActiveClients();
    EXPECT_EQ(ClientList(host).activeClients().toVector(), (std::vector<uint64_t>{1}));

    // The server: a status creates, a second one updates; a removed client no longer gets changes.
    TestHost server;
    server.prefs.set(KEY("ClientServer"), Value::int64(1));
    ClientList s(server);
    s.setClientStatus("a@x", 2, 2);
    s.setClientStatus("", 2, 0);
    s.setClientStatus("b@y", 4, 2);
    EXPECT_EQ(dicString(s.find(2).toDict(), KEY("ClientName")), "a@x");
    EXPECT_EQ(dicLong(s.find(2).toDict(), KEY("Online")), 0);
    // Client 2 stays active although its Online is 0: changes are queued for a client that is
    // away, until it is removed from the list.
    EXPECT_EQ(s.activeClients().toVector(), (std::vector<uint64_t>{2, 4}));
    s.removeClient(2);
    EXPECT_EQ(s.activeClients().toVector(), (std::vector<uint64_t>{4}));
    Dict r;
    markChanged(server, r, 0);
    EXPECT_EQ(changeSet(r), (std::vector<uint64_t>{4}));
    EXPECT_EQ(ClientList::stateText(2), " Verbunden");
    EXPECT_EQ(ClientList::stateText(0, true), "");
}

TEST(PendingIndex, QueuesWaitsParksAndSkipsOvertakenEntries)
{
    PendingIndex p;
    p.queue(1, false);
    p.queue(2, true);
    p.queue(3, false);
    p.queue(1, false);  // already queued: keeps its place
    EXPECT_EQ(p.size(), 3);
    // The flag picks the kind of entry: 2 was queued with true and is handed out before the older
    // 1. The next call with true finds nothing, though 1 and 3 are still queued.
    EXPECT_EQ(p.takeQueued(true), std::optional<Link>(2));
    EXPECT_EQ(p.takeQueued(true), std::nullopt);
    EXPECT_EQ(p.takeQueued(false), std::optional<Link>(1));
    // Back at the front, 1 is taken again before 3, which has been queued all along.
    p.putFront(1, false);
    EXPECT_EQ(p.takeQueued(false), std::optional<Link>(1));
    p.wait(1, 100);
    // Waiting since 100 with a limit of 15: at 110 only 10 have passed, at 116 it is 16 and the
    // entry is due.
    EXPECT_EQ(p.takeDue(110, 15), std::nullopt);
    EXPECT_EQ(p.takeDue(116, 15), std::optional<Link>(1));
    // A parked entry is not handed out: the next calls give 3 and then nothing, until unparkAll
    // puts 1 back in the queue.
    p.park(1);
    EXPECT_EQ(p.takeQueued(false), std::optional<Link>(3));
    EXPECT_EQ(p.takeQueued(false), std::nullopt);
    p.wait(3, 100);
    p.queue(3, false);  // changed again while its copy waits: the wait entry is stale
    EXPECT_EQ(p.takeDue(1000, 15), std::nullopt);
    EXPECT_EQ(p.takeQueued(false), std::optional<Link>(3));
    p.unparkAll();
    EXPECT_EQ(p.takeQueued(false), std::optional<Link>(1));
    p.forget(1);
    p.forget(3);
    p.forget(2);
    EXPECT_TRUE(p.empty());
}
