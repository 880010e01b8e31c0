#include "core/modules/TableModule.h"

#include "core/app/VersionText.h"
#include "core/container/BlockIO.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/crypto/InstallationKeys.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/modules/LargeTurns.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/tables/RecordTableEdit.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/DayNumbers.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#if defined(__linux__)
#include <pthread.h>
#endif

namespace {
constexpr size_t maxRecordTables = containerformat::maxTables - 1;  // the dictionary takes the last

QString samePath(const QString& p) { return QFileInfo(p).absoluteFilePath(); }

// From this size on, one dictionary is unarchived at a time; smaller ones go on beside it.
constexpr int64_t largeDictionaryBytes = int64_t(192) << 20;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

TableModule::TableModule(QString moduleName, std::vector<Table> tables, std::function<Dict()> freshRoot,
                         Options options)
    : name_(std::move(moduleName)), tables_(std::move(tables)), freshRoot_(std::move(freshRoot)), options_(options),
      arrays_(tables_.size(), nullptr), root_(freshRoot_())
{
}

TableModule::~TableModule()
{
    reading_.reset();
    for (size_t i = 0; i < tables_.size(); ++i) {
        RecordListHeader& t = recordList(tables_[i].kind);
        if (t.dataHolder == &arrays_[i]) {
            freeRecordArray(&t);
            t.dataHolder = nullptr;
        }
    }
}

bool TableModule::keepsRecords(const Table& table) const
{
    return listKindHasRecords(table.kind) && (table.counted || options_.readsLegacyRecords);
}

void TableModule::setUp()
{
    reading_.reset();  // a read started before is not taken
    for (size_t i = 0; i < tables_.size(); ++i) {
        RecordListHeader& t = recordList(tables_[i].kind);
        applyListKindDefaults(tables_[i].kind);
        t.size = 0;
        t.dispCount = 0;
        // The array is made by the first growth (a load or an append) and then
        // reused by the next company; a table without records gets none.
        if (keepsRecords(tables_[i])) {
            t.setHolder(&arrays_[i]);
        } else {
            if (t.dataHolder == &arrays_[i]) freeRecordArray(&t);
            t.dataHolder = nullptr;
        }
    }
    root_ = freshRoot_();
}

// What is read of a file before the module takes it: the record tables in
// arrays of their own and the unarchived dictionary. Made on the main thread,
// filled on any thread (nothing in it is shared), taken on the main thread.
RecordListHeader* TableModule::ReadData::table(ListKind kind) const
{
    for (const DataFileSlot& slot : tables)
        if (slot.kind == kind) return slot.header;
    return nullptr;
}

struct TableModule::Reading {
    QString path;
    size_t count = 0;
    RecordListHeader tables[maxRecordTables];
    DataFileSlot tableSlots[maxRecordTables];  // over tables, by the module's kinds
    void* arrays[maxRecordTables] = {};
    std::unique_ptr<ReadStep> step;
    bool stepRan = false;
    bool clearMarks = false;    // the module's clearMarksOnLoad
    int64_t oldestVersion = 0;  // the module's oldest readable version
    bool tooOld = false;        // the file is before it: nothing of it was used
    IoResult result;
    DataFileInfo info;
    Value root;
    QString error;
    double readSeconds = 0, unarchiveSeconds = 0, stepSeconds = 0, digestSeconds = 0;
    std::thread thread;
    uint64_t place = LargeTurns::shared().place();  // made on the main thread, in the modules' order

    ~Reading()
    {
        if (thread.joinable()) thread.join();
        LargeTurns::shared().pass(place);  // also when it never ran
        for (RecordListHeader& t : tables) freeRecordArray(&t);
    }
    void runStep()
    {
        const auto stepStart = std::chrono::steady_clock::now();
        ReadData read;
        read.tables = std::span<const DataFileSlot>(tableSlots, count);
        read.root = root.toDict();
        read.path = path;
        step->run(read);
        stepRan = true;
        stepSeconds = secondsSince(stepStart);
    }
    void run()
    {
#if defined(__linux__)
        // Named after its file, as are the threads it starts, so that a profile shows whose work is whose.
        const std::string name = QFileInfo(path).fileName().left(15).toStdString();
        pthread_setname_np(pthread_self(), name.c_str());
#endif
        const auto start = std::chrono::steady_clock::now();
        DataFileSlot read[containerformat::maxTables];
        std::copy(tableSlots, tableSlots + count, read);
        // The dictionary's own table, so that reading never touches the one packModuleData keeps for writing.
        void* packed = nullptr;
        RecordListHeader dict;
        initDictionaryTable(dict, &packed);
        read[count] = {packedDictionaryKind, &dict};
        // The dictionary is unarchived and the step run while its digest is still
        // being made; what they made is kept only when the digest holds. The step
        // works on the read's own memory alone, and the tables' digests hold by then.
        std::chrono::steady_clock::time_point besideDone{};
        LargeTurns& turns = LargeTurns::shared();
        result = readDataFileGivingBack(path, std::span<const DataFileSlot>(read, count + 1), &info,
                                        [&](const BytesUsed& bytesUsed) {
            // The one place that decides on the file's version, before anything of its contents is used.
            tooOld = oldestVersion > 0 && info.version < oldestVersion;
            if (tooOld) return;
            const auto unarchive = std::chrono::steady_clock::now();
            // A large dictionary is unarchived on all cores, and its file's bytes stay until it is done:
            // two at once would hold both files and both their temporaries on top of everything read.
            if (dict.size >= largeDictionaryBytes) turns.take(place);
            else turns.pass(place);
            root = unpackModuleData(&dict, &error);
            // The file's bytes go back now, not after the step: what the step makes does not come on top of them.
            bytesUsed();
            unarchiveSeconds = secondsSince(unarchive);
            if (clearMarks)
                for (size_t i = 0; i < count; ++i) clearRecordMarks(&tables[i]);
            if (step && root.isDict()) runStep();
            besideDone = std::chrono::steady_clock::now();
        }, [&turns, this] { turns.pass(place); });
        turns.pass(place);  // the file's memory is gone by now, whatever the outcome
        if (besideDone != std::chrono::steady_clock::time_point{}) digestSeconds = secondsSince(besideDone);
        freeRecordArray(&dict);
        if (!result.ok()) {
            root = Value();
            stepRan = false;
            tooOld = false;
        }
        readSeconds = secondsSince(start);
    }
};

std::unique_ptr<TableModule::Reading> TableModule::prepareReading(const QString& path) const
{
    auto r = std::make_unique<Reading>();
    r->path = path;
    r->count = std::min(tables_.size(), maxRecordTables);
    for (size_t i = 0; i < r->count; ++i) {
        RecordListHeader& t = r->tables[i];
        t = recordList(tables_[i].kind);
        t.size = 0;
        t.capacity = 0;
        if (t.dataHolder) t.setHolder(&r->arrays[i]);
        r->tableSlots[i] = {tables_[i].kind, &t};
    }
    r->step = makeReadStep();
    r->clearMarks = options_.clearMarksOnLoad;
    r->oldestVersion = options_.oldest.version;
    return r;
}

void TableModule::startReading()
{
    const QString path = filepath();
    reading_.reset();
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    std::unique_ptr<Reading> r = prepareReading(path);
    loc(QString());  // the message table loads on first use: here, before a reader may refuse its file
    installationKeys();  // so are the keys the reader decrypts with
    try {
        Reading* raw = r.get();
        r->thread = std::thread([raw] { raw->run(); });
    } catch (const std::system_error&) {
        return;  // read when it is loaded
    }
    reading_ = std::move(r);
}

IoResult TableModule::readFile(const QString& path)
{
    packed_ = nullptr;  // what was packed belongs to the dictionary before
    // The read started for this file beside the caller, or one made now.
    std::unique_ptr<Reading> r = std::move(reading_);
    steps_ = ReadSteps();
    const auto wait = std::chrono::steady_clock::now();
    if (r && r->path == path) {
        r->thread.join();
        steps_.waitSeconds = secondsSince(wait);
    } else {
        r = prepareReading(path);
        r->run();
    }
    steps_.readSeconds = r->readSeconds;
    steps_.unarchiveSeconds = r->unarchiveSeconds;
    steps_.stepSeconds = r->stepSeconds;
    steps_.digestSeconds = r->digestSeconds;
    const auto take = std::chrono::steady_clock::now();
    IoResult result = r->result;
    if (!result.ok()) return result;
    const size_t n = r->count;
    const DataFileInfo& info = r->info;
    // Records where this module keeps none in its files: not a file of ours.
    for (size_t i = 0; i < n; ++i) {
        if (listKindHasRecords(tables_[i].kind) && !tables_[i].counted && !options_.readsLegacyRecords
            && info.storedCount[i] > 0) {
            return result.add(damagedFile(path)).log(fmt(QStringLiteral("%@: %ld Datensätze in Tabelle %ld, die keine hat"),
                                                         path, info.storedCount[i], int64_t(i + 1)));
        }
    }
    if (r->tooOld) {
        loadedVersion_ = info.version;  // the module's progress line names the version it refused
        const bool beta = options_.oldest.betaInTexts && g.betaBuild;
        return result.fail(
            fmt(options_.oldest.message, versionText(options_.oldest.version, beta), versionText(info.version, beta)));
    }
    if (!r->root.isDict())
        return result.fail(fmt(QStringLiteral("Die Datei „%@“ ist beschädigt: %@"), displayPath(path), r->error));
    // The tables read take the place of the module's; a table read without records keeps its array for reuse.
    for (size_t i = 0; i < n; ++i) {
        RecordListHeader& t = recordList(tables_[i].kind);
        RecordListHeader& read = r->tables[i];
        if (t.dataHolder && r->arrays[i]) {
            freeRecordArray(&t);
            *t.dataHolder = std::exchange(r->arrays[i], nullptr);
            t.capacity = read.capacity;
        }
        t.size = t.dataHolder ? read.size : 0;
        t.sortCode = read.sortCode;
        t.sortDirection = read.sortDirection;
    }
    root_ = r->root.toDict();
    loadedVersion_ = info.version;
    stepDone_ = r->stepRan ? r->step.get() : nullptr;
    result.add(loaded(info));
    stepDone_ = nullptr;
    steps_.loadedSeconds = secondsSince(take);
    return result;
}

IoResult TableModule::loaded(const DataFileInfo&) { return IoResult(); }

IoResult TableModule::load()
{
    const QString path = filepath();
    refusedPath_.clear();
    loadedVersion_ = 0;
    // A folder that lacks the file starts with empty tables; the next save writes it.
    if (!QFileInfo::exists(path)) return IoResult();
    IoResult result = readFile(path);
    if (result.ok()) return result;

    setUp();  // never go on with half-read tables
    refusedPath_ = samePath(path);
    const QString old = path + QStringLiteral(".old");
    if (!QFileInfo::exists(old)) return result;
    const QString why = result.failureText();
    BoxAnswer answer = askBox(fmt(QStringLiteral("%@||Soll die Sicherungskopie „%@“ geladen werden?"),
                                  why.isEmpty() ? fmt(QStringLiteral("Die Datei „%@“ kann nicht gelesen werden."),
                                                      displayPath(path))
                                                : why,
                                  QFileInfo(old).fileName()),
                              QStringLiteral("Beenden"), QString(), QStringLiteral("Sicherung laden"));
    result.silence();  // the question has shown it
    if (answer != BoxAnswer::Last) return result;
    // The damaged file is kept aside, so that the next save cannot make it the ".old" copy.
    QString aside = path + QStringLiteral(".defekt");
    QFile::remove(aside);
    if (!QFile::rename(path, aside) || !QFile::copy(old, path))
        return result.fail(fmt(QStringLiteral("Die Sicherungskopie „%@“ kann nicht an die Stelle der Datei gesetzt "
                                              "werden."),
                               displayPath(old)));
    logInfo(fmt(QStringLiteral("Sicherungskopie geladen: %@"), old));
    IoResult again = readFile(path);
    if (again.ok()) {
        refusedPath_.clear();
        return again;
    }
    setUp();
    return again;
}

IoResult TableModule::refusedWrite(const QString& path) const
{
    if (!refusedPath_.isEmpty() && samePath(path) == refusedPath_)
        return IoResult::failure(fmt(QStringLiteral("„%@“||wurde beim Laden abgelehnt und wird nicht überschrieben."),
                                     displayPath(path)));
    return IoResult();
}

size_t TableModule::recordSlots(bool copy, DataFileSlot (&tableSlots)[containerformat::maxTables]) const
{
    const size_t n = std::min(tables_.size(), maxRecordTables);
    for (size_t i = 0; i < n; ++i) {
        RecordListHeader* t = &recordList(tables_[i].kind);
        // A table kept in the dictionary is written without its records.
        tableSlots[i] = {tables_[i].kind, t, tables_[i].counted ? t->size : 0};
    }
    if (copy && n == 2) tableSlots[1] = {tableSlots[1].kind, tableSlots[0].header, 0};
    return n;
}

IoResult TableModule::gather(const QString& path, bool giveFileId, bool copy,
                             DataFileSlot (&tableSlots)[containerformat::maxTables], size_t& n)
{
    IoResult result = refusedWrite(path);
    if (!result.ok()) return result;
    n = recordSlots(copy, tableSlots);
    RecordListHeader* rootTable = std::exchange(packed_, nullptr);
    if (!rootTable || !giveFileId) rootTable = pack_.pack(&root_, giveFileId, &result);
    if (rootTable->size == 0) return result.ok() ? result.fail(QString()) : result;
    tableSlots[n++] = {packedDictionaryKind, rootTable, 0, &pack_};
    return result;
}

IoResult TableModule::write(const QString& path, bool backup, bool giveFileId, bool copy)
{
    DataFileSlot tableSlots[containerformat::maxTables];
    size_t n = 0;
    IoResult result = gather(path, giveFileId, copy, tableSlots, n);
    if (!result.ok()) return result;
    result.add(writeDataFile(path, std::span<const DataFileSlot>(tableSlots, n), backup));
    pack_.release();  // written: its bytes go
    return result;
}

namespace {
class SnapshotWrite : public PreparedWrite {
public:
    SnapshotWrite(std::unique_ptr<DataFileSnapshot> snapshot, QString path, bool backup, IoResult taken)
        : snapshot_(std::move(snapshot)), path_(std::move(path)), backup_(backup), taken_(std::move(taken))
    {
    }
    IoResult run() override
    {
        IoResult result = std::move(taken_);
        result.add(snapshot_->write(path_, backup_));
        snapshot_.reset();  // the copies go as soon as they are written
        return result;
    }

private:
    std::unique_ptr<DataFileSnapshot> snapshot_;
    QString path_;
    bool backup_;
    IoResult taken_;  // the notes of packing
};
} // namespace

class TableModule::DeferredWrite : public PreparedWrite {
public:
    DeferredWrite(const TableModule& module, QString path, bool backup)
        : module_(module), path_(std::move(path)), backup_(backup), day_(todayDayNumber())
    {
    }
    IoResult run() override
    {
        return module_.writeDeferred(path_, backup_, day_, [this](int64_t bytes) { tellPacked(bytes); });
    }

private:
    const TableModule& module_;
    QString path_;
    bool backup_;
    uint16_t day_;  // asked here: the clock is not asked where the write runs
};

std::unique_ptr<PreparedWrite> TableModule::deferWrite(const QString& path, bool backup)
{
    IoResult refused = refusedWrite(path);
    if (!refused.ok()) return std::make_unique<SettledWrite>(refused);
    packed_ = nullptr;
    // Given here: a copy of the process that packs the dictionary would keep it to itself.
    giveRootFileId(root_);
    return std::make_unique<DeferredWrite>(*this, path, backup);
}

IoResult TableModule::writeDeferred(const QString& path, bool backup, uint16_t day,
                                    const std::function<void(int64_t)>& packed) const
{
    DataFileSlot tableSlots[containerformat::maxTables];
    size_t n = recordSlots(false, tableSlots);
    IoResult result;
    PackedRoot pack;
    RecordListHeader* rootTable = pack.pack(&root_, false, &result);
    if (rootTable->size == 0) return result.ok() ? result.fail(QString()) : result;
    if (packed) packed(rootTable->size);
    tableSlots[n++] = {packedDictionaryKind, rootTable, 0, &pack};
    return result.add(writeDataFile(path, std::span<const DataFileSlot>(tableSlots, n), day, backup));
}

std::unique_ptr<PreparedWrite> TableModule::prepareWrite(const QString& path, bool backup)
{
    DataFileSlot tableSlots[containerformat::maxTables];
    size_t n = 0;
    IoResult result = gather(path, true, false, tableSlots, n);
    if (!result.ok()) return std::make_unique<SettledWrite>(result);
    auto snapshot = std::make_unique<DataFileSnapshot>();
    result.add(snapshot->take(std::span<const DataFileSlot>(tableSlots, n)));
    if (!result.ok()) return std::make_unique<SettledWrite>(result);
    return std::make_unique<SnapshotWrite>(std::move(snapshot), path, backup, std::move(result));
}

IoValue<int64_t> TableModule::pack()
{
    IoValue<int64_t> out;
    packed_ = pack_.pack(&root_, true, &out.result);
    out.value = packed_->size;
    if (out.value <= 0 && out.result.ok()) out.result.fail(QString());
    return out;
}

IoResult TableModule::writeFile(const QString& path, bool backup) { return write(path, backup, true, false); }

IoResult TableModule::writeCopy(const QString& path) { return write(path, false, true, true); }

IoResult TableModule::writeDefaultFile(const QString& path) { return write(path, false, false, false); }
