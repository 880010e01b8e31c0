// Opening and saving a large data file beside the cipher's own figures: the
// 200,000 article-like records of the container benchmark in one root
// dictionary. Each step is measured alone, and the save and the load carry
// the ratio to the cipher work they contain, measured in the same iteration.
#include "LargeCompany.h"
#include "LoadedLargeCompany.h"
#include "MixedRecords.h"

#include "articles/module/InstallArticles.h"
#include "bookkeeping/file/InstallBookkeeping.h"
#include "contacts/module/InstallContacts.h"
#include "core/modules/DataFileModules.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/modules/TableModule.h"
#include "core/tables/RecordLists.h"
#include "documents/module/InstallDocuments.h"

#include "core/app/AllocatorOptions.h"
#include "core/app/InitGlobals.h"
#include "core/app/ProcessMemory.h"
#include "core/app/Saver.h"
#include "core/company/LockFile.h"
#include "core/modules/ChangeFlags.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/container/ParallelDecrypt.h"
#include "core/container/ReadAhead.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/crypto/Md5.h"
#include "core/tables/RecordListHeader.h"
#include "core/values/Values.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mimalloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The globals and the installation's keys: all the large company's benchmarks need.
struct Keys {
    Keys()
    {
        setAllocatorOptions();  // as the program sets them
        initGlobals();
        keys = defaultInstallationKeys();
        setInstallationKeys(&keys);
    }
    InstallationKeys keys;
    QByteArray iv = QByteArray::fromHex("0102030405060708");
};

Keys& keysFixture()
{
    static Keys k;
    return k;
}

// The 200,000 article-like records, packed and encrypted once.
struct Fixture {
    Fixture() : keys(keysFixture().keys), iv(keysFixture().iv)
    {
        root.set(KEY("ArtikelArray"), Value(bench::mixedRecords()));
        root.set(KEY("FileId"), Value(4711));
        packed = writeKeyedArchive(Value(root));
        path = dir.path() + QStringLiteral("/Artikel");
        main.setHolder(&holder);
        main.struct_size = 320;
        main.growth = 10000;
        main.type = fourCharCode("QovA");
        main.version = 0x1A000000;
        secondary.struct_size = 96;
        cipher = cryptData(packed, true, keys.dataKey, iv, CRYPT_DES).data;
    }
    IoResult save()
    {
        RecordListHeader* dict = packModuleData(&root);
        return writeDataFile(
            path, {{ListArtikel, &main}, {ListArtikelSecondary, &secondary}, {packedDictionaryKind, dict}}, true);
    }
    Value load()
    {
        // As a module reads its file: unarchived while the digest is still being made.
        RecordListHeader* dict = packModuleData(nullptr);
        Value root;
        if (!readDataFile(path,
                          {{ListArtikel, &main}, {ListArtikelSecondary, &secondary}, {packedDictionaryKind, dict}},
                          nullptr, [&] { root = unpackModuleData(dict); })
                 .ok())
            return {};
        return root;
    }
    const InstallationKeys& keys;
    const QByteArray iv;
    QTemporaryDir dir;
    QString path;
    Dict root;
    QByteArray packed, cipher;
    void* holder = nullptr;
    RecordListHeader main, secondary;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void bytesProcessed(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * fixture().packed.size());
    state.counters["archive_MB"] = double(fixture().packed.size()) / 1e6;
}

void BM_Unarchive(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        Value v = readKeyedArchive(f.packed);
        if (v.toDict().value(KEY("ArtikelArray")).toArray().size() != bench::recordCount)
            state.SkipWithError("unarchive failed");
    }
    bytesProcessed(state);
}

void BM_Pack(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(writeKeyedArchive(Value(f.root)).size());
    bytesProcessed(state);
}

void BM_Md5(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(md5OfData(f.packed));
    bytesProcessed(state);
}

void BM_DesCbcEncrypt(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(cryptData(f.packed, true, f.keys.dataKey, f.iv, CRYPT_DES).data.size());
    bytesProcessed(state);
}

void BM_DesCbcDecrypt(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        if (decryptParallel(f.cipher, f.keys.dataKey, f.iv, CRYPT_DES).data.size() != f.packed.size())
            state.SkipWithError("decryption failed");
    bytesProcessed(state);
}

// The whole save (pack, digest, encrypt, write with ".old"), and its ratio to
// encrypting the packed bytes alone in the same iteration.
void BM_Save(benchmark::State& state)
{
    Fixture& f = fixture();
    double save = 0, encrypt = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cryptData(f.packed, true, f.keys.dataKey, f.iv, CRYPT_DES).data.size());
        encrypt += secondsSince(t0);
        auto t1 = std::chrono::steady_clock::now();
        if (!f.save().ok()) state.SkipWithError("write failed");
        save += secondsSince(t1);
        state.SetIterationTime(secondsSince(t1));
    }
    state.counters["encrypt_ms"] = 1000 * encrypt / double(state.iterations());
    state.counters["save_to_encrypt"] = save / encrypt;
    bytesProcessed(state);
}

// The whole load (read, decrypt, digest, unarchive), and its ratio to
// decrypting and unarchiving alone in the same iteration.
void BM_Load(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.save().ok()) state.SkipWithError("write failed");
    double load = 0, parts = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        CryptResult plain = decryptParallel(f.cipher, f.keys.dataKey, f.iv, CRYPT_DES);
        Value v = readKeyedArchive(plain.data);
        parts += secondsSince(t0);
        v = Value();
        auto t1 = std::chrono::steady_clock::now();
        v = f.load();
        if (v.toDict().value(KEY("ArtikelArray")).toArray().size() != bench::recordCount)
            state.SkipWithError("load failed");
        load += secondsSince(t1);
        state.SetIterationTime(secondsSince(t1));
    }
    state.counters["decrypt_unarchive_ms"] = 1000 * parts / double(state.iterations());
    state.counters["load_to_parts"] = load / parts;
    bytesProcessed(state);
}

// The whole process's processor time so far, in seconds, and its page faults.
struct ProcessTimes {
    double user = 0, system = 0, faults = 0;
};
ProcessTimes processTimes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(u.ru_utime), seconds(u.ru_stime), double(u.ru_minflt + u.ru_majflt)};
}

// The large company's folder, ending in a slash: TAVOLIN_LARGE_COMPANY when
// set, else written into written first.
QString largeCompanyFolder(benchmark::State& state, const QTemporaryDir& written)
{
    QString folder = qEnvironmentVariable("TAVOLIN_LARGE_COMPANY");
    if (folder.isEmpty()) {
        folder = written.path();
        const QString failure = bench::writeLargeCompany(folder);
        if (!failure.isEmpty()) state.SkipWithError(qPrintable(failure));
    }
    return QDir(folder).absolutePath() + QLatin1Char('/');
}

// The program's four record modules in place of the stand-ins.
void installAllModules(ModuleSet& modules)
{
    addDataFileModules(modules);
    installContacts(modules);
    installArticles(modules);
    installDocuments(modules);
    installBookkeeping(modules);
}

// The company in folder loaded into the program's modules, which save into
// out (its settings and lock too).
void loadToSaveElsewhere(benchmark::State& state, ModuleSet& modules, const QString& folder, const QString& out)
{
    clearRecordLists();
    installAllModules(modules);
    for (const DataFileDescriptor& file : dataFiles()) {
        RecordModule* m = modules.module(file.moduleName);
        m->setUp();
        m->setFilepath(folder + file.fileName);
        if (!m->load().ok()) state.SkipWithError("load failed");
        m->setFilepath(out + file.fileName);
    }
    companyState().dataPath = out;
    companyState().prefsPath = out + QStringLiteral("Preferences");
    tavo.lockFd = takeLockFile(out);
}

// A saver that writes the data files alone and asks nothing.
Saver::Hooks silentSaverHooks()
{
    return {[](const QString&, bool) { return IoResult(); }, [] { return true; }, [] { return QString(); },
            [] { return IoResult(); }, [](const QString&, bool) { return IoResult(); }};
}

// What the step before left freed is given back to the system before the next
// timed step, so that neither pays for the other's memory.
void returnFreedMemory() { mi_collect(true); }

// The whole large company (persons, articles, documents, bookings): its four
// files loaded by their modules, as the company start loads them, beside
// decrypting and unarchiving their dictionaries alone in the same iteration
// (one file after the other), the time each module waits for its file in load(),
// and the memory it takes beside its packed size (Arg 1: the open alone, for a
// process of its own, whose growth is then the company's memory). The folder is
// TAVOLIN_LARGE_COMPANY when set (tavolin2-large-company writes one), else written first.
void BM_OpenLargeCompany(benchmark::State& state)
{
    const Keys& k = keysFixture();
    QTemporaryDir written;
    const QString folder = largeCompanyFolder(state, written);
    int64_t packed = 0;
    for (const DataFileDescriptor& file : dataFiles()) packed += QFileInfo(folder + file.fileName).size();
    double open = 0, parts = 0, memory = 0, resident = 0, peak = -1;
    ProcessTimes openTimes;  // of all threads while opening, summed over the iterations
    std::map<QString, double> perFile;
    // Per file and step: its read on its thread (and the unarchiving and the read step in it), the wait
    // for it in load(), the tables taken with the module's checks, and the module's work after.
    std::map<QString, double> perStep, archiveMB;
    // Arg 1 opens only: run alone in its own process, its resident size is the company's memory.
    const bool openOnly = state.range(0) == 1;
    for (auto _ : state) {
        // Decrypting and unarchiving each file's dictionary alone.
        for (const DataFileDescriptor& file : openOnly ? std::vector<DataFileDescriptor>() : dataFiles()) {
            const QByteArray plain = bench::plainDictionaryOf(folder, file);
            if (plain.isEmpty()) state.SkipWithError("read failed");
            const QByteArray cipher = cryptData(plain, true, k.keys.dataKey, k.iv, CRYPT_DES).data;
            returnFreedMemory();
            auto t0 = std::chrono::steady_clock::now();
            CryptResult p = decryptParallel(cipher, k.keys.dataKey, k.iv, CRYPT_DES);
            const double decrypted = secondsSince(t0);
            Value v = readKeyedArchive(p.data);
            const double both = secondsSince(t0);
            parts += both;
            returnFreedMemory();
            auto t2 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(md5OfData(plain));
            perStep[file.fileName + QStringLiteral("_alone_digest_ms")] += secondsSince(t2);
            // Each file's two parts alone, and its dictionary's size.
            perStep[file.fileName + QStringLiteral("_alone_decrypt_ms")] += decrypted;
            perStep[file.fileName + QStringLiteral("_alone_unarchive_ms")] += both - decrypted;
            archiveMB[file.fileName + QStringLiteral("_archive_MB")] = double(plain.size()) / 1e6;
            if (!v.isDict()) state.SkipWithError("unarchive failed");
        }
        clearRecordLists();
        returnFreedMemory();
        const int64_t before = residentBytes();
        const bool peakReset = resetPeakResident();
        {
            ModuleSet modules;
            installAllModules(modules);
            // As the company start loads them: the files read side by side, taken in the fixed order.
            const ProcessTimes times0 = processTimes();
            auto t0 = std::chrono::steady_clock::now();
            for (const DataFileDescriptor& file : dataFiles()) {
                RecordModule* m = modules.module(file.moduleName);
                m->setUp();
                m->setFilepath(folder + file.fileName);
            }
            modules.startReading();
            for (const DataFileDescriptor& file : dataFiles()) {
                auto t1 = std::chrono::steady_clock::now();
                RecordModule* m = modules.module(file.moduleName);
                if (!m->load().ok()) state.SkipWithError("load failed");
                const double took = secondsSince(t1);
                perFile[file.fileName] += took;
                if (auto* tm = dynamic_cast<TableModule*>(m)) {
                    const TableModule::ReadSteps& s = tm->readSteps();
                    perStep[file.fileName + QStringLiteral("_read_ms")] += s.readSeconds;
                    perStep[file.fileName + QStringLiteral("_unarchive_ms")] += s.unarchiveSeconds;
                    perStep[file.fileName + QStringLiteral("_step_ms")] += s.stepSeconds;
                    perStep[file.fileName + QStringLiteral("_digest_wait_ms")] += s.digestSeconds;
                    perStep[file.fileName + QStringLiteral("_wait_ms")] += s.waitSeconds;
                    perStep[file.fileName + QStringLiteral("_loaded_ms")] += s.loadedSeconds;
                    perStep[file.fileName + QStringLiteral("_after_ms")] += took - s.waitSeconds - s.loadedSeconds;
                }
            }
            const double took = secondsSince(t0);
            const ProcessTimes times1 = processTimes();
            if (peakReset) peak = std::max(peak, double(peakResidentBytes() - before));
            openTimes.user += times1.user - times0.user;
            openTimes.system += times1.system - times0.system;
            openTimes.faults += times1.faults - times0.faults;
            open += took;
            state.SetIterationTime(took);
            // The read buffers still being given back are not the company's memory.
            ReadAhead::waitForBuffersGivenBack();
            resident = double(residentBytes());
            memory = resident - double(before);
        }
        clearRecordLists();
    }
    state.counters["packed_MB"] = double(packed) / 1e6;
    if (!openOnly) {
        state.counters["decrypt_unarchive_ms"] = 1000 * parts / double(state.iterations());
        state.counters["open_to_parts"] = open / parts;
    }
    // The growth while opening can hide memory the allocator kept from the step before; the whole
    // resident size with the company open (the program itself and that step included) bounds it from above.
    state.counters["memory_to_packed"] = memory / double(packed);
    // Processor time of all threads while opening: the open is bound by it once the cores are busy.
    state.counters["open_user_s"] = openTimes.user / double(state.iterations());
    state.counters["open_system_s"] = openTimes.system / double(state.iterations());
    state.counters["open_page_faults"] = openTimes.faults / double(state.iterations());
    state.counters["resident_to_packed"] = resident / double(packed);
    // The peak while opening above the resident size before it: the company's memory at its highest.
    if (peak >= 0) state.counters["peak_to_packed"] = peak / double(packed);
    if (!openOnly) {
        // The critical file is the one whose read ends last: the open cannot end before it. Its floors are
        // its decryption, unarchiving and digest, each alone; the digest runs beside the other two.
        QString critical;
        for (const DataFileDescriptor& file : dataFiles())
            if (critical.isEmpty()
                || perStep[file.fileName + QStringLiteral("_read_ms")] > perStep[critical + QStringLiteral("_read_ms")])
                critical = file.fileName;
        const double decrypt = perStep[critical + QStringLiteral("_alone_decrypt_ms")];
        const double unarchive = perStep[critical + QStringLiteral("_alone_unarchive_ms")];
        const double digest = perStep[critical + QStringLiteral("_alone_digest_ms")];
        const double n = double(state.iterations());
        state.counters["floor_decrypt_ms"] = 1000 * decrypt / n;
        state.counters["floor_unarchive_ms"] = 1000 * unarchive / n;
        state.counters["floor_digest_ms"] = 1000 * digest / n;
        state.counters["open_to_floors"] = open / (decrypt + unarchive + digest);
        state.SetLabel(("critical " + critical).toStdString());
    }
    for (const auto& [name, seconds] : perFile)
        state.counters[(name + QStringLiteral("_ms")).toStdString()] = 1000 * seconds / double(state.iterations());
    for (const auto& [name, seconds] : perStep)
        state.counters[name.toStdString()] = 1000 * seconds / double(state.iterations());
    for (const auto& [name, mb] : archiveMB) state.counters[name.toStdString()] = mb;
}

// A save of the whole large company ("Speichern" with every list changed)
// while a 1 ms timer runs on the event loop: the longest gap between two of
// its calls, beside packing the four dictionaries alone in the same
// iteration. The files are written into a folder of their own.
void BM_SaveBesideTheEventLoop(benchmark::State& state)
{
    keysFixture();
    static int argc = 1;
    static char name[] = "bench_opensave";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QTemporaryDir written, target;
    const QString folder = largeCompanyFolder(state, written);
    const QString out = target.path() + QLatin1Char('/');
    ModuleSet modules;
    loadToSaveElsewhere(state, modules, folder, out);
    Saver saver(modules, silentSaverHooks());
    double stall = 0, pack = 0, save = 0, forkTime = 0, child = 0, growth = 0, longestStall = 0, take = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const DataFileDescriptor& file : dataFiles())
            benchmark::DoNotOptimize(writeKeyedArchive(Value(modules.module(file.moduleName)->rootDictionary())).size());
        pack += secondsSince(t0);

        // Written afresh each time: no previous file and no ".old" to keep the disk's room.
        for (const DataFileDescriptor& file : dataFiles()) {
            QFile::remove(out + file.fileName);
            QFile::remove(out + file.fileName + QStringLiteral(".old"));
        }
        for (const QString& flag : allDataChangeFlags()) changeFlags().setListChanged(flag, true);
        QEventLoop loop;
        bool started = false;
        QElapsedTimer clock;
        qint64 last = -1, longest = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0) longest = std::max(longest, now - last);
            last = now;
            if (started && !saver.writing()) loop.quit();
        });
        std::chrono::steady_clock::time_point t1;
        QTimer::singleShot(5, [&] {
            t1 = std::chrono::steady_clock::now();
            if (saver.startSaveAllFiles(false)) state.SkipWithError("save failed");
            take += secondsSince(t1);
            started = true;
        });
        clock.start();
        ticks.start(1);
        loop.exec();
        ticks.stop();
        save += secondsSince(t1);
        stall += double(longest) / 1e9;
        state.SetIterationTime(double(longest) / 1e9);
        longestStall = std::max(longestStall, double(longest) / 1e9);
        forkTime += saver.lastFigures().forkSeconds;
        child += saver.lastFigures().childSeconds;
        growth = std::max(growth, double(saver.lastFigures().childGrowth));
        if (!saver.lastFigures().forked) state.SkipWithError("no copy was forked");
    }
    releaseLockFile(tavo.lockFd);
    tavo.lockFd = -1;
    state.counters["pack_ms"] = 1000 * pack / double(state.iterations());
    state.counters["save_ms"] = 1000 * save / double(state.iterations());
    state.counters["stall_to_pack"] = stall / pack;
    state.counters["stall_ms"] = 1000 * stall / double(state.iterations());
    state.counters["stall_max_ms"] = 1000 * longestStall;
    state.counters["take_ms"] = 1000 * take / double(state.iterations());
    state.counters["fork_ms"] = 1000 * forkTime / double(state.iterations());
    state.counters["child_ms"] = 1000 * child / double(state.iterations());
    state.counters["child_growth_MB"] = growth / 1e6;
    state.counters["resident_MB"] = double(residentBytes()) / 1e6;
}

} // namespace

BENCHMARK(BM_Unarchive)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DesCbcEncrypt)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DesCbcDecrypt)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_OpenLargeCompany)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_OpenLargeCompany)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_SaveBesideTheEventLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_MAIN();

namespace {
// The quit's save of the whole large company (every list changed), beside
// encrypting the largest file's packed dictionary alone on one thread in the
// same iteration: the floor of a save whose files are packed and encrypted
// side by side. Also the measuring pass of that dictionary alone, which comes
// before its encryption.
void BM_QuitSave(benchmark::State& state)
{
    const Keys& k = keysFixture();
    QTemporaryDir written, target;
    const QString folder = largeCompanyFolder(state, written);
    const QString out = target.path() + QLatin1Char('/');
    ModuleSet modules;
    loadToSaveElsewhere(state, modules, folder, out);
    Saver saver(modules, silentSaverHooks());
    QString largest;
    int64_t largestSize = 0;
    for (const DataFileDescriptor& file : dataFiles()) {
        const int64_t size = QFileInfo(folder + file.fileName).size();
        if (size > largestSize) {
            largestSize = size;
            largest = file.moduleName;
        }
    }
    double quit = 0, encrypt = 0, measure = 0, clean = 0, archive = 0;
    for (auto _ : state) {
        const Value root(modules.module(largest)->rootDictionary());
        auto t0 = std::chrono::steady_clock::now();
        KeyedArchivePlan plan;
        benchmark::DoNotOptimize(plan.measure(root));
        measure += secondsSince(t0);
        auto ta = std::chrono::steady_clock::now();
        const QByteArray packed = writeKeyedArchive(root);
        archive += secondsSince(ta);
        returnFreedMemory();
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cryptData(packed, true, k.keys.dataKey, k.iv, CRYPT_DES).data.size());
        encrypt += secondsSince(t1);
        returnFreedMemory();

        for (const DataFileDescriptor& file : dataFiles()) {
            QFile::remove(out + file.fileName);
            QFile::remove(out + file.fileName + QStringLiteral(".old"));
        }
        // The cleaning the save does first on this thread, alone (a second one walks the same records).
        auto tc = std::chrono::steady_clock::now();
        for (const DataFileDescriptor& file : dataFiles()) modules.module(file.moduleName)->clean(true);
        clean += secondsSince(tc);
        for (const QString& flag : allDataChangeFlags()) changeFlags().setListChanged(flag, true);
        auto t2 = std::chrono::steady_clock::now();
        if (saver.saveAllFiles(true)) state.SkipWithError("save failed");
        const double took = secondsSince(t2);
        quit += took;
        state.SetIterationTime(took);
        returnFreedMemory();
    }
    releaseLockFile(tavo.lockFd);
    tavo.lockFd = -1;
    state.counters["encrypt_largest_ms"] = 1000 * encrypt / double(state.iterations());
    state.counters["measure_largest_ms"] = 1000 * measure / double(state.iterations());
    state.counters["clean_all_ms"] = 1000 * clean / double(state.iterations());
    // Measured and written whole, on one thread: the packing the cipher follows.
    state.counters["archive_largest_ms"] = 1000 * archive / double(state.iterations());
    state.counters["quit_to_encrypt"] = quit / encrypt;
}
} // namespace

BENCHMARK(BM_QuitSave)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
