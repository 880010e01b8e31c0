#pragma once
// Machines of a network in one process: each with a host of its own (settings,
// clock offset, flags, messages), a site and its lists, joined by in-memory
// pipes that a test pumps by hand. No sockets, no event loop.
#include "core/access/RecordAccess.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/modules/ChangeFlags.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/Globals.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/store/DictStore.h"
#include "support/Fakes.h"
#include "sync/connection/ByteStream.h"
#include "sync/connection/SyncConnection.h"
#include "sync/dispatch/StoreList.h"
#include "sync/dispatch/SyncCommand.h"
#include "sync/services/RealSyncServices.h"
#include "sync/site/SyncHost.h"
#include "sync/site/SyncSite.h"
#include "sync/tracking/ChangeTracking.h"
#include "sync/tracking/ClientList.h"

#include <QStringList>
#include <cstring>
#include <deque>
#include <memory>

class TestHost : public SyncHost {
public:
    Dict prefs;
    int64_t clockOffset_s = 0;  // this machine's clock against the program clock
    bool paused = false;
    bool syncNow = false;
    bool synced = false;
    int64_t lastActivity = 0;
    int menuRedraws = 0;
    Array rows;
    int64_t id = 0x1234;
    QString name = QStringLiteral("test@host");
    int64_t blocks = 1000;
    bool protocolOn = false;  // the setting "Protocol"
    QStringList logs, errors, lines;

    Dict settings() override { return prefs; }
    int64_t msNow() override { return msClock(); }
    Date dateNow() override { return dateOfDateTime(programClock().now().addSecs(clockOffset_s)); }
    int64_t localSecondsNow() override { return localSecondsOfDateTime(programClock().now()) + clockOffset_s; }
    int64_t syncId() override { return id; }
    int64_t dataVersion() override { return 0x1A000000; }
    int64_t progVersion() override { return 0x1A050000; }
    QString stationName() override { return name; }
    int64_t maxBlocks() override { return blocks; }
    void setSyncNow(bool on) override { syncNow = on; }
    void noteSyncActivity(int64_t s) override { lastActivity = s; }
    void noteSynced() override { synced = true; }
    void requestMenuRedraw() override { ++menuRedraws; }
    void connectionsChanged(const Array& r) override { rows = r; }
    bool receivingPaused() override { return paused; }
    bool debug() override { return false; }
    bool protocol() override { return protocolOn; }
    bool master() override { return false; }
    void log(const QString& t) override { logs << t; }
    void logError(const QString& t) override { errors << t; }
    void errorLine(const QString& t, bool) override { lines << t; }

    int64_t station() const { return dicLong(prefs, KEY("ClientServer")); }
};

// One end of an in-memory connection; the test keeps it, the connection holds a PipeStream on it.
struct PipeEnd {
    QByteArray* in = nullptr;
    QByteArray* out = nullptr;
    int64_t capacity = -1;  // most bytes waiting in out; -1 without a limit
    bool closed = false;
    bool readScheduled = false;
    bool dropOutput = false;  // what is written is lost (a partner that vanished)
    QString address;          // the partner's address as the stream names it
    SyncConnection* connection = nullptr;  // null once the connection let the stream go
};

struct PipeStream : ByteStream {
    explicit PipeStream(PipeEnd& e) : end(e) {}
    ~PipeStream() override { end.connection = nullptr; }
    PipeEnd& end;

    int64_t bytesAvailable() const override { return end.closed ? 0 : end.in->size(); }
    int64_t read(char* dst, int64_t max) override
    {
        if (end.closed) return -1;
        const int64_t n = std::min<int64_t>(max, end.in->size());
        std::memcpy(dst, end.in->constData(), size_t(n));
        end.in->remove(0, qsizetype(n));
        return n;
    }
    bool hasSpaceAvailable() const override
    {
        return !end.closed && (end.capacity < 0 || end.out->size() < end.capacity);
    }
    int64_t write(const char* d, int64_t n) override
    {
        if (end.closed) return -1;
        if (end.capacity >= 0) n = std::min<int64_t>(n, end.capacity - end.out->size());
        if (!end.dropOutput) end.out->append(d, qsizetype(n));
        return n;
    }
    void close() override { end.closed = true; }
    QString errorText() const override { return QStringLiteral("pipe closed"); }
    void scheduleRead() override { end.readScheduled = true; }
    QString peerAddress() const override { return end.address; }
};

// A machine of the test network.
struct Station {
    TestHost host;
    std::unique_ptr<SyncSite> site;
    std::unique_ptr<RealSyncServices> services;
    std::unique_ptr<DictStore> list;
    Dict root;  // the data file's root dictionary ("FileId")

    Station(int64_t station, const QString& flag)
    {
        host.prefs.set(KEY("ClientServer"), Value::int64(station));
        host.id = 0x1000 + station;
        host.name = QStringLiteral("user@station%1").arg(station);
        site = std::make_unique<SyncSite>(host, QByteArray("TestKey1"), QByteArray("IVblock8"));
        services = std::make_unique<RealSyncServices>(host, *site);
        list = std::make_unique<DictStore>(QStringLiteral("Liste"));
        list->setChangeFlag(flag);
        list->setSetDeleteFlag(true);
        root.set(KEY("FileId"), Value::int64(0x5151));
        list->setRoot(root);
        StoreList::Setup s;
        s.command = SYNC_PERSONEN;
        s.title = QStringLiteral("Personen");
        s.store = [this] { return list.get(); };
        s.root = [this] { return root; };
        site->addList(std::make_unique<StoreList>(std::move(s)));
        ClientList(host).updateActiveClients();
    }
    int64_t station() const { return const_cast<TestHost&>(host).station(); }
};

// A server (station 1) and its clients, and the pipes between them.
class SyncNetwork : public GlobalsFixture {
protected:
    struct Link2 {
        QByteArray toClient, toServer;
        PipeEnd serverEnd, clientEnd;
        Station* server = nullptr;
        Station* client = nullptr;
    };

    void SetUp() override
    {
        GlobalsFixture::SetUp();
        setClock(&clock);
        changeFlags().clearAll();
    }
    void TearDown() override
    {
        setSyncServices(nullptr);
        stations.clear();
        links.clear();
        changeFlags().clearAll();
        GlobalsFixture::TearDown();
    }

    Station& addStation(int64_t no)
    {
        stations.push_back(std::make_unique<Station>(no, QStringLiteral("Liste%1").arg(no)));
        return *stations.back();
    }
    Station& server() { return *stations.at(0); }
    Station& client(size_t i = 0) { return *stations.at(i + 1); }

    // The global state the stores read (the settings, the sync services) is that of the machine acting now.
    // A fixture whose machines hold more of it (tables of their own) adds that.
    virtual void act(Station& s)
    {
        prefs = s.host.prefs;
        setSyncServices(s.services.get());
    }

    // Joins a client to the server and lets them exchange their status.
    Link2& join(Station& srv, Station& cl)
    {
        links.push_back(std::make_unique<Link2>());
        Link2& l = *links.back();
        l.server = &srv;
        l.client = &cl;
        l.serverEnd.in = &l.toServer;
        l.serverEnd.out = &l.toClient;
        l.clientEnd.in = &l.toClient;
        l.clientEnd.out = &l.toServer;
        act(cl);
        l.clientEnd.connection = &cl.site->addConnection(std::make_unique<PipeStream>(l.clientEnd), false);
        act(srv);
        l.serverEnd.connection = &srv.site->addConnection(std::make_unique<PipeStream>(l.serverEnd), true);
        pump();
        return l;
    }
    PipeEnd& serverEnd(size_t i = 0) { return links.at(i)->serverEnd; }
    SyncConnection& serverSide(size_t i = 0) { return *serverEnd(i).connection; }
    SyncConnection& clientSide(size_t i = 0) { return *clientEnd(i).connection; }
    PipeEnd& clientEnd(size_t i = 0) { return links.at(i)->clientEnd; }

    // Delivers every byte waiting, to and fro, until nothing moves.
    void pump()
    {
        for (int round = 0; round < 10000; ++round) {
            bool moved = false;
            for (auto& l : links) {
                moved |= deliver(l->serverEnd, *l->server, l->clientEnd);
                moved |= deliver(l->clientEnd, *l->client, l->serverEnd);
            }
            if (!moved) return;
        }
        ADD_FAILURE() << "the pipes never came to rest";
    }

    // A pass on the machine, then everything delivered.
    int64_t pass(Station& s)
    {
        act(s);
        const int64_t n = s.site->sendSyncAll();
        pump();
        return n;
    }
    // Passes on every machine until none sends anything more.
    void settle()
    {
        for (int i = 0; i < 50; ++i) {
            int64_t n = 0;
            for (auto& s : stations) n += pass(*s);
            if (n == 0) return;
        }
        ADD_FAILURE() << "the passes never came to rest";
    }

    // A new record of the machine's list with its name, marked changed.
    Dict add(Station& s, const QString& name)
    {
        act(s);
        Dict d = s.list->addListEntry(nullptr, true).toDict();
        dicSetString(d, KEY("Name"), name);
        s.list->setChanged(d);
        return d;
    }
    void edit(Station& s, Dict d, const QString& name)
    {
        act(s);
        dicSetString(d, KEY("Name"), name);
        s.list->setChanged(d);
    }
    static std::optional<Dict> find(Station& s, Link link)
    {
        const Value v = s.list->dic4sortLink(link);
        if (!v.isDict()) return std::nullopt;
        return v.toDict();
    }
    static QString nameOf(Station& s, Link link)
    {
        const auto d = find(s, link);
        return d ? dicString(*d, KEY("Name")) : QStringLiteral("<fehlt>");
    }
    static Link linkOf(const Dict& d) { return dicLong(d, KEY("Link")); }

    // The records of a machine's list without the keys of their life on that machine.
    static QStringList contents(Station& s)
    {
        QStringList out;
        for (int i = 0; i < s.list->count(); ++i) {
            Dict d = s.list->dict(i).deepCopy();
            for (Key k : {KEY("ChangeSet"), KEY("SyncArray"), KEY("Changed"), KEY("OpenDialog")}) d.remove(k);
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(dicLong(d, KEY("Link")), 0, 16)
                       .arg(dicString(d, KEY("Name")))
                       .arg(dicBool(d, KEY("Deleted")))
                       .arg(d.size());
        }
        out.sort();
        return out;
    }

    ManualClock clock;
    std::vector<std::unique_ptr<Station>> stations;
    std::vector<std::unique_ptr<Link2>> links;

private:
    bool deliver(PipeEnd& end, Station& owner, PipeEnd& partner)
    {
        if (!end.connection) return false;
        bool moved = false;
        if (partner.closed && !end.closed && end.connection->isOpen()) {
            act(owner);
            end.connection->streamEnded();
            return true;
        }
        if (!end.connection->isOpen() || end.closed) return false;
        act(owner);
        if (!end.in->isEmpty() || end.readScheduled) {
            const qsizetype before = end.in->size();
            end.readScheduled = false;
            end.connection->readable();
            moved = end.in->size() != before || end.readScheduled;
        }
        if (end.connection->isOpen() && end.connection->outputBuffered() > 0
            && (end.capacity < 0 || end.out->size() < end.capacity)) {
            const int64_t before = end.connection->outputBuffered();
            end.connection->writable();
            moved |= end.connection->outputBuffered() != before;
        }
        return moved;
    }
};
