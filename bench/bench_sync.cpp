// The synchronisation on the large company: the block codec against DES-CBC of
// the same bytes, archiving and encrypting every person once against an initial
// sync of all of them from a server to a client over loopback TCP, the same for
// the 100,000 documents (record bytes and dictionary), and a pass with nothing
// pending.
#include "LargeCompany.h"

#include "articles/store/Articles.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonChanges.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/state/Globals.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktNew.h"
#include "framework/store/StampTime.h"
#include "sync/block/BlockCodec.h"
#include "sync/block/BlockParser.h"
#include "sync/connection/ByteStream.h"
#include "sync/connection/SyncConnection.h"
#include "sync/dispatch/FakturList.h"
#include "sync/dispatch/StoreList.h"
#include "sync/dispatch/SyncCommand.h"
#include "sync/services/RealSyncServices.h"
#include "sync/site/SyncHost.h"
#include "sync/site/SyncSite.h"
#include "sync/tracking/ClientList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Measures the sync in layers: the bare cipher, the block codec around it, archiving plus encoding
// of all records, and whole transfers between two machines in one process. The machines talk over
// loopback sockets, and a single event loop drives both, so nothing moves unless runUntil turns
// it. The archive benchmarks do the sending side's work without a network and serve as yardsticks;
// the one for documents leaves its best time in a variable that the document sync reads later.
// Generated records are built once and shared between benchmarks, so they must be left unchanged.
const QByteArray syncKey("R8vN2pXq");
// Key and IV have eight bytes each, the key and block size of DES. Both machines of a sync are
// built with the same pair, as the receiver has to decrypt what the sender encrypted.
const QByteArray iv("IV-Block");

// A machine of the benchmark: settings of its own, the program's clock, quiet.
class BenchHost : public SyncHost {
public:
    // The station number goes into the settings: 1 for the server and 2 for the client in the
    // benchmarks below. Prefs is public so that a benchmark can add the connection settings after
    // construction.
    explicit BenchHost(int64_t station, int64_t id) : id_(id) { prefs.set(KEY("ClientServer"), Value::int64(station)); }
    Dict prefs;
    Dict settings() override { return prefs; }
    int64_t msNow() override { return msClock(); }
    Date dateNow() override { return stampNow().toDate(); }
    int64_t localSecondsNow() override { return nowLocalSeconds(); }
    int64_t syncId() override { return id_; }
    int64_t dataVersion() override { return g.dataVersion; }
    int64_t progVersion() override { return g.progVersion; }
    QString stationName() override { return QStringLiteral("bench@%1").arg(id_); }
    int64_t maxBlocks() override { return 1000; }
    void setSyncNow(bool) override {}
    void noteSyncActivity(int64_t) override {}
    void noteSynced() override {}
    void requestMenuRedraw() override {}
    void connectionsChanged(const Array&) override {}
    bool receivingPaused() override { return false; }
    bool debug() override { return false; }
    bool protocol() override { return false; }
    bool master() override { return false; }
    void log(const QString&) override {}
    void logError(const QString& t) override { fprintf(stderr, "E %s\n", qPrintable(t)); }
    // Collected instead of shown; the sync benchmarks print the lines of both machines when a
    // transfer does not finish.
    void errorLine(const QString& t, bool) override { lines << t; }
    QStringList lines;

private:
    int64_t id_;
};

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    // Seeded with the length, so a given size yields the same bytes on each run, and the encrypt
    // and encode benchmarks work on identical input.
    QRandomGenerator rng{uint32_t(n)};
    for (char& c : b) c = char(rng.bounded(256));
    return b;
}

// All fields but the record id are fixed, so that encoding differs between persons only by id and
// payload. The file id is the one Machine gives its persons.
SyncBlockHeader personHeader(uint32_t recId)
{
    SyncBlockHeader h;
    h.bef = SYNC_PERSONEN;
    h.recId = recId;
    h.fileId = 0x5151;
    h.sendtime = 0x12345678;
    return h;
}

const Array& largeCompanyPersons()
{
    // Built on the first call and kept. The callers make that first call outside their timed
    // sections, so the generation does not count as sync or archive time.
    static const Array persons = bench::makePersons(bench::largeCompanyPersons);
    return persons;
}

// ---- The codec against the cipher alone

void BM_DesCbcEncrypt(benchmark::State& state)
{
    const QByteArray plain = randomBytes(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(cryptData(plain, true, syncKey, iv, CRYPT_DES));
    state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}
BENCHMARK(BM_DesCbcEncrypt)->Arg(256)->Arg(2048)->Arg(65536);

void BM_BlockEncode(benchmark::State& state)
{
    const BlockCodec codec(syncKey, iv);
    const QByteArray plain = randomBytes(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(codec.encode(personHeader(1), plain));
    // Counts the plain bytes, as the cipher benchmark does, and not the longer block. The two
    // rates can then be compared directly, and the gap is the codec's own cost.
    state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}
BENCHMARK(BM_BlockEncode)->Arg(256)->Arg(2048)->Arg(65536);

void BM_DesCbcDecrypt(benchmark::State& state)
{
    // The encryption happens once before the loop, so only the decryption is timed.
    const QByteArray cipher = cryptData(randomBytes(int(state.range(0))), true, syncKey, iv, CRYPT_DES).data;
    for (auto _ : state) benchmark::DoNotOptimize(cryptData(cipher, false, syncKey, iv, CRYPT_DES));
    state.SetBytesProcessed(int64_t(state.iterations()) * cipher.size());
}
BENCHMARK(BM_DesCbcDecrypt)->Arg(256)->Arg(2048)->Arg(65536);

// Finding the block in received bytes, its checksum, the digest of its payload and its decryption.
void BM_BlockDecode(benchmark::State& state)
{
    const BlockCodec codec(syncKey, iv);
    const QByteArray block = codec.encode(personHeader(1), randomBytes(int(state.range(0))));
    const auto* p = reinterpret_cast<const uint8_t*>(block.constData());
    for (auto _ : state) {
        // The header found here supplies the payload length for the two steps that follow; the
        // payload itself starts syncHeaderBytes after the block's start.
        const BlockFind f = findBlock(p, block.size());
        benchmark::DoNotOptimize(BlockCodec::digest(p + syncHeaderBytes, f.header.len));
        benchmark::DoNotOptimize(codec.decrypt(p + syncHeaderBytes, f.header.len));
    }
    // The header is subtracted so that the rate refers to the encrypted payload, like that of the
    // bare decryption.
    state.SetBytesProcessed(int64_t(state.iterations()) * (block.size() - syncHeaderBytes));
}
BENCHMARK(BM_BlockDecode)->Arg(256)->Arg(2048)->Arg(65536);

// ---- Every person archived and encrypted once: the yardstick of the initial sync

void BM_ArchiveAndEncryptAllPersons(benchmark::State& state)
{
    const Array& persons = largeCompanyPersons();
    const BlockCodec codec(syncKey, iv);
    int64_t bytes = 0;
    for (auto _ : state) {
        // Set back on each pass, so that the MB counter gives the size of one pass and not the sum
        // of all three.
        bytes = 0;
        for (const Value& v : persons) {
            const QByteArray archive = writeKeyedArchive(v);
            bytes += codec.encode(personHeader(uint32_t(dicLong(v.toDict(), KEY("Link")))), archive).size();
        }
    }
    state.counters["persons"] = double(persons.size());
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ArchiveAndEncryptAllPersons)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// ---- A machine with its persons, its site and its endpoint

struct Machine {
    // The site works on the host and the services on the site, so they are made in this order.
    // Members are destroyed in reverse order of declaration: services, site, persons, host, which
    // keeps each one alive for as long as something built on it exists.
    Machine(int64_t station, int64_t id) : host(station, id)
    {
        site = std::make_unique<SyncSite>(host, syncKey, iv);
        services = std::make_unique<RealSyncServices>(host, *site, QHostAddress(QHostAddress::LocalHost));
        services->setMayPass([] { return true; });
        persons.fillEmptyLists();
        persons.personenDic().set(KEY("FileId"), Value::int64(0x5151));
        // The hooks and the list callbacks below capture this, so a Machine has to stay at the
        // address where it was built and must not be moved.
        persons.store().setSyncHooks([this](Dict& p) { personPreTrans(persons, p); },
                                     [this](Dict& p) { personPostTrans(persons, p); });
        StoreList::Setup s;
        s.command = SYNC_PERSONEN;
        s.title = QStringLiteral("Personen");
        s.store = [this] { return &persons.store(); };
        s.root = [this] { return persons.personenDic(); };
        site->addList(std::make_unique<StoreList>(std::move(s)));
        ClientList(host).updateActiveClients();
    }
    BenchHost host;
    Persons persons;
    std::unique_ptr<SyncSite> site;
    std::unique_ptr<RealSyncServices> services;
};

// Listening on port 0 lets the system choose a free port. The probe closes when the function
// returns, which releases the number for the sync server to listen on.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Runs the event loop until the condition holds or the time is up.
bool runUntil(const std::function<bool()>& done, int64_t timeout_ms)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds succeeds without
    // handling an event. The 5 ms limit each round of event handling, so that the condition and
    // the timeout are looked at often even while data keeps arriving.
    while (!done()) {
        if (t.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The server holds the large company's persons, every one still to send to
// client 2; the client starts empty. Timed from the first pass until the
// client holds every person and the server has nothing pending any more.
void BM_InitialSyncOverLoopback(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Machine server(1, 0x111), client(2, 0x222);
        // The persons are appended through this handle, which relies on Array copies sharing their
        // contents with the store. As this goes past the store's own methods, reset and
        // rebuildPending have to follow before the first pass.
        Array mine = server.persons.store().data();
        for (const Value& v : largeCompanyPersons()) {
            // The deep copy protects the shared list: setting ChangeSet on the original would mark
            // the persons that the other benchmarks and the next pass use.
            Dict d = v.toDict().deepCopy();
            // The 2 is the client's station number, so each person counts as still to be sent to
            // that client.
            d.set(KEY("ChangeSet"), Value(IndexSet{2}));
            mine.append(Value(d));
        }
        server.persons.store().reset();
        server.site->rebuildPending();
        const quint16 port = freeLoopbackPort();
        client.host.prefs.set(KEY("ConnectionTyp"), Value::int64(1));
        client.host.prefs.set(KEY("ServerIP"), Value(QStringLiteral("127.0.0.1")));
        server.services->createSyncServer(port);
        client.services->createSyncServer(port);
        server.services->startConnection();
        client.services->startConnection();
        // Both ends must report a ready connection before timing starts, so that connecting is not
        // part of the result. After five seconds without one the benchmark gives up.
        if (!runUntil([&] { return server.site->countReadyConnections() == 1 && client.site->countReadyConnections() == 1; },
                      5000)) {
            state.SkipWithError("no connection");
            state.ResumeTiming();
            break;
        }
        // The tick: a pass at least every 250 ms; while records flow the services follow up after 10 ms.
        QTimer tick;
        tick.setInterval(250);
        QObject::connect(&tick, &QTimer::timeout, [&] { server.services->sendSyncAll(); });
        state.ResumeTiming();

        tick.start();
        // The first pass is started by hand, as the timer fires for the first time only after 250
        // ms and that wait would be added to the result.
        server.services->sendSyncAll();
        const bool done = runUntil(
            [&] {
                // Both halves are needed: a full client does not show that the server has cleared
                // its pending set, and an empty pending set alone does not show that the persons
                // are in the client's store.
                return client.persons.store().count() == largeCompanyPersons().size()
                    && server.site->lists()[0]->pending().empty();
            },
            120'000);

        state.PauseTiming();
        tick.stop();
        state.counters["persons"] = double(client.persons.store().count());
        state.counters["pending"] = double(server.site->lists()[0]->pending().size());
        // Runs after a failed transfer too. Both sides are shut down and the events left over are
        // handled while the machines still exist, since they are destroyed at the end of this
        // pass.
        server.services->shutdown();
        client.services->shutdown();
        QCoreApplication::processEvents();
        if (!done) {
            fprintf(stderr, "client %d pending %lld lines %s\n", client.persons.store().count(),
                    (long long)server.site->lists()[0]->pending().size(),
                    qPrintable(server.host.lines.join("|") + client.host.lines.join("|")));
            state.SkipWithError("the sync did not finish");
            break;
        }
        state.ResumeTiming();
    }
}
// Real time is what counts here, because CPU time would leave out the waits for sockets and
// timers.
BENCHMARK(BM_InitialSyncOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// ---- The documents: archived and encrypted once, and their initial sync

constexpr int64_t docsFileId = 0x4646;

// The large company's documents in a table of their own, with the persons and
// articles they were made of.
struct LargeDocuments {
    // The order of filling matters: the articles are made with the persons at hand, and the
    // documents with both. The documents go into a table of their own, so the machines can hold
    // theirs beside them.
    LargeDocuments() : docs(Documents::OwnTable{})
    {
        pers.fillEmptyLists();
        bench::addLargeCompanyPersons(pers, bench::largeCompanyPersons);
        bench::addLargeCompanyArticles(arts, pers, 2 * bench::largeCompanyPersons);
        bench::addLargeCompanyDocuments(docs, pers, arts, bench::largeCompanyDocuments);
    }
    Persons pers;
    Articles arts;
    Documents docs;
};

const LargeDocuments& largeDocuments()
{
    // Allocated once and kept until the process ends, so that the archive benchmark and the
    // document sync share one build and no destructor runs at exit.
    static const LargeDocuments* d = new LargeDocuments;
    return *d;
}

SyncBlockHeader documentHeader(uint32_t recId)
{
    SyncBlockHeader h;
    h.bef = SYNC_FAKTUR;
    h.recId = recId;
    h.fileId = docsFileId;
    h.sendtime = 0x12345678;
    return h;
}

// Every document archived with its record bytes and encrypted once, as a pass sends it: the yardstick.
double archiveAndEncryptDocuments_ms = 0;

void BM_ArchiveAndEncryptAllDocuments(benchmark::State& state)
{
    const Documents& docs = largeDocuments().docs;
    const BlockCodec codec(syncKey, iv);
    int64_t bytes = 0;
    double best = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bytes = 0;
        for (int i = 0; i < docs.count(); ++i) {
            Dict d = docs.dict(i);
            const FaktRecord* r = docs.record(i);
            // The record's bytes are copied into the dictionary, so that the archive holds both
            // parts of a document and its size is that of a real transfer.
            d.set(KEY("StructData"), Value(QByteArray(reinterpret_cast<const char*>(r), sizeof(FaktRecord))));
            const QByteArray archive = writeKeyedArchive(Value(d));
            // The entry has to go again because a Dict from the store shares its contents with the
            // document. Left in place, the record bytes would stay in the shared documents and be
            // copied to the server by the document sync.
            d.remove(KEY("StructData"));
            bytes += codec.encode(documentHeader(uint32_t(r->f_link)), archive).size();
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // Zero means that no pass has been measured yet. Passes of 900, 850 and 870 ms leave 850,
        // the least disturbed one.
        best = best == 0 ? ms : std::min(best, ms);
    }
    // Handed to the document sync, which is registered later and so runs after this one. If a
    // filter leaves this benchmark out, the value stays 0.
    archiveAndEncryptDocuments_ms = best;
    state.counters["documents"] = double(docs.count());
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ArchiveAndEncryptAllDocuments)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A machine of the documents' sync: an empty set of documents of its own.
struct DocumentMachine {
    // Built like Machine, but with a document list in place of the person list. The list callback
    // captures this, so the machine must not be moved, and the docs are declared before the site
    // so that they outlive it.
    DocumentMachine(int64_t station, int64_t id) : host(station, id), docs(Documents::OwnTable{})
    {
        site = std::make_unique<SyncSite>(host, syncKey, iv);
        services = std::make_unique<RealSyncServices>(host, *site, QHostAddress(QHostAddress::LocalHost));
        services->setMayPass([] { return true; });
        docs.root().set(KEY("FileId"), Value::int64(docsFileId));
        site->addList(std::make_unique<FakturList>([this] { return &docs; }));
        ClientList(host).updateActiveClients();
    }
    BenchHost host;
    Documents docs;
    std::unique_ptr<SyncSite> site;
    std::unique_ptr<RealSyncServices> services;
};

// The server holds the large company's documents, every one still to send to
// client 2; the client starts empty. Timed from the first pass until the
// client holds every document and the server has nothing pending any more;
// its ratio to archiving and encrypting them once is "x".
void BM_InitialDocumentSyncOverLoopback(benchmark::State& state)
{
    const Documents& large = largeDocuments().docs;
    for (auto _ : state) {
        state.PauseTiming();
        DocumentMachine server(1, 0x111), client(2, 0x222);
        for (int i = 0; i < large.count(); ++i) {
            const Dict d = large.dict(i);
            // Gives the index of the new document, or a negative number on failure. The copy goes
            // through newFaktur because a document consists of a record and a dictionary.
            const int at = newFaktur(server.docs, large.record(i), &d, false);
            if (at < 0) {
                state.SkipWithError("documents not copied");
                return;
            }
            Dict copy = server.docs.dict(at);
            // Setting the mark on this handle reaches the server's document, as the two share
            // their contents. rebuildPending then has to run once all marks are set.
            copy.set(KEY("ChangeSet"), Value(IndexSet{2}));
        }
        server.site->rebuildPending();
        const quint16 port = freeLoopbackPort();
        client.host.prefs.set(KEY("ConnectionTyp"), Value::int64(1));
        client.host.prefs.set(KEY("ServerIP"), Value(QStringLiteral("127.0.0.1")));
        server.services->createSyncServer(port);
        client.services->createSyncServer(port);
        server.services->startConnection();
        client.services->startConnection();
        if (!runUntil([&] { return server.site->countReadyConnections() == 1 && client.site->countReadyConnections() == 1; },
                      5000)) {
            state.SkipWithError("no connection");
            state.ResumeTiming();
            break;
        }
        QTimer tick;
        tick.setInterval(250);
        QObject::connect(&tick, &QTimer::timeout, [&] { server.services->sendSyncAll(); });
        QElapsedTimer t;
        state.ResumeTiming();

        // A clock of its own beside the benchmark's, because the ratio needs the milliseconds of
        // this pass inside the loop.
        t.start();
        tick.start();
        server.services->sendSyncAll();
        const bool done = runUntil(
            [&] { return client.docs.count() == large.count() && server.site->lists()[0]->pending().empty(); },
            300'000);
        const double ms = double(t.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        tick.stop();
        state.counters["documents"] = double(client.docs.count());
        state.counters["pending"] = double(server.site->lists()[0]->pending().size());
        state.counters["sync_ms"] = ms;
        state.counters["archive_encrypt_ms"] = archiveAndEncryptDocuments_ms;
        // A sync of 3,000 ms against a yardstick of 1,500 ms gives 2. Without a yardstick the
        // counter is left out, which also avoids a division by zero.
        if (archiveAndEncryptDocuments_ms > 0) state.counters["x"] = ms / archiveAndEncryptDocuments_ms;
        server.services->shutdown();
        client.services->shutdown();
        QCoreApplication::processEvents();
        if (!done) {
            fprintf(stderr, "client %d pending %lld lines %s\n", client.docs.count(),
                    (long long)server.site->lists()[0]->pending().size(),
                    qPrintable(server.host.lines.join("|") + client.host.lines.join("|")));
            state.SkipWithError("the sync did not finish");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitialDocumentSyncOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// ---- A pass with nothing pending

struct NullStream : ByteStream {
    int64_t bytesAvailable() const override { return 0; }
    int64_t read(char*, int64_t) override { return 0; }
    bool hasSpaceAvailable() const override { return true; }
    int64_t write(const char*, int64_t n) override { return n; }
    void close() override {}
    QString errorText() const override { return {}; }
    void scheduleRead() override {}
};

void BM_PassWithNothingPending(benchmark::State& state)
{
    // The library may call this function several times while it looks for a fitting number of
    // iterations. The static pointer keeps the costly filling to the first call.
    static Machine* server = [] {
        auto* m = new Machine(1, 0x333);
        Array mine = m->persons.store().data();
        // The persons are shared and not deep-copied, as nothing is set on them here; in
        // particular they get no ChangeSet entry for client 2.
        for (const Value& v : largeCompanyPersons()) mine.append(v);
        m->persons.store().reset();
        m->site->recount(false);
        // The connection is put into its working state by hand, since the stream behind it never
        // delivers anything that could establish it.
        SyncConnection& c = m->site->addConnection(std::make_unique<NullStream>(), true);
        c.setClientNo(2);
        c.setStatusOk(true);
        return m;
    }();
    for (auto _ : state) benchmark::DoNotOptimize(server->site->sendSyncAll());
    state.counters["persons"] = double(server->persons.store().count());
}
BENCHMARK(BM_PassWithNothingPending)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // As the program runs (see src/app/main.cpp).
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
    // The sockets, timers and event handling of the sync benchmarks need an application object
    // that lives until the last of them has run.
    QCoreApplication app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
