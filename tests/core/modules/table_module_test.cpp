/*
 * Tests the modules that keep record tables and a dictionary in data files, from the packed bytes
 * up to load() and writeFile(). The usual path is: fill the shared record lists, write the file,
 * call setUp() to empty the module, load, and compare. Reading may be started earlier with
 * startReading(); its result stays apart from the program's tables until load() takes it. Damaged,
 * foreign or outdated files are made by hand, and the module must then stay empty and leave them
 * untouched. A subclass with a read step shows when and where that step runs.
 */
#include "core/container/BlockDescriptor.h"
#include "core/container/BlockIO.h"
#include "core/container/ContainerFormat.h"
#include "core/container/DataFile.h"
#include "core/container/DataFileHeader.h"
#include "core/container/PackModuleData.h"
#include "core/crypto/InstallationKeys.h"
#include "core/files/HfsCodes.h"
#include "core/modules/DataFileModules.h"
#include "core/modules/ModuleSet.h"
#include "core/modules/TableModule.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordLists.h"
#include "core/access/RecordAccess.h"
#include "support/DataFileBytes.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace containerformat;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves this helper but not the test that called it. The file is flushed and
// closed when f goes out of scope, so the caller can load it at once.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The descriptors of a data file's tables, in file order.
std::vector<BlockDescriptor> descriptorsOf(const QString& path)
{
    const QByteArray file = bytesOf(path);
    DataFileCursor cursor(reinterpret_cast<const uint8_t*>(file.constData()), file.size(), path);
    cursor.skip(headerBytes);
    std::vector<BlockDescriptor> out;
    while (cursor.remaining() > 0) {
        uint8_t raw[descriptorBytes];
        if (!Expand(cursor, descriptorBytes, raw).ok()) break;
        BlockDescriptor d = BlockDescriptor::fromBytes(raw);
        out.push_back(d);
        // A ciphered block tells its stored length and is stepped over. A plain table follows in
        // packed form, so its records are expanded merely to bring the cursor to the next
        // descriptor; a table with count 0 has nothing behind it.
        if (d.cipherType) {
            cursor.skip(d.cipherLength);
        } else if (d.count > 0) {
            // Both factors are widened before multiplying: 8,388,600 records of 1024 bytes are
            // 8,589,926,400 bytes, more than 32 bits hold.
            std::vector<uint8_t> records(size_t(d.count) * size_t(d.recordSize));
            if (!Expand(cursor, int64_t(records.size()), records.data()).ok()) break;
        }
    }
    return out;
}

// A file of the given tag whose first table is stored as given; the second table and the dictionary as usual.
QByteArray craftedFile(uint32_t tag, int32_t count, int32_t recordSize, const QByteArray& records)
{
    // Builds the container in file order: the head, a descriptor and the records of the first
    // table, the descriptor of an empty second table, then the packed dictionary. The head gets a
    // proper checksum, so that a reader gets as far as the tables.
    DataFileHeader h;
    h.type = tag;
    h.version = int32_t(tableDataVersion);
    h.keyed = 1;
    uint8_t head[headerBytes];
    h.toBytes(head);
    // The checksum is taken over the head's bytes and then stored in the head, which is why
    // toBytes runs twice.
    h.checksum = headerChecksum(head);
    h.toBytes(head);
    QByteArray file(reinterpret_cast<const char*>(head), headerBytes);

    RecordListHeader plain;
    auto descriptor = [&](int32_t n, int32_t size) {
        BlockDescriptor d;
        d.count = n;
        d.recordSize = size;
        uint8_t raw[descriptorBytes];
        d.toBytes(raw);
        EXPECT_TRUE(compress(&plain, file, descriptorBytes, raw).ok());
    };
    // count and recordSize go in unchecked and need not agree with the module's own record size,
    // which is what lets a test make a false claim.
    descriptor(count, recordSize);
    EXPECT_TRUE(compress(&plain, file, records.size(), reinterpret_cast<const uint8_t*>(records.constData())).ok());
    descriptor(0, 96);
    Dict root{{KEY("FileId"), Value(77)}};
    RecordListHeader* dict = packModuleData(&root);
    EXPECT_TRUE(save_block(file, dict, dict->size).ok());
    return file;
}

// Gives a test four modules, set up and pointed at files in the fixture's data folder. The record
// lists are global and not part of the modules, so they are cleared both before and after a test.
class TableModules : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        keys = defaultInstallationKeys();
        // Passed by address: the keys must live in the fixture, and TearDown withdraws the address
        // before they go. They are in place before a module reads or writes.
        setInstallationKeys(&keys);
        useDataFolder(dataFolder());
        clearRecordLists();
        addDataFileModules(modules);
        for (const char* name : {"Buchung", "Person", "Artikel", "Faktur"}) {
            RecordModule* m = modules.module(QString::fromLatin1(name));
            m->setUp();
        }
        // A path stays in force over later setUp() calls, so the tests can set up and load again
        // without naming it anew.
        module("Buchung")->setFilepath(dataFolder() + "Buchungen");
        module("Person")->setFilepath(dataFolder() + "Personen");
        module("Artikel")->setFilepath(dataFolder() + "Artikel");
        module("Faktur")->setFilepath(dataFolder() + "Fakturierung");
    }
    void TearDown() override
    {
        // The modules go before the record lists they work on and before the keys; the base
        // fixture, set up first, is taken down last.
        modules.clear();
        clearRecordLists();
        setInstallationKeys(nullptr);
        GlobalsFixture::TearDown();
    }
    RecordModule* module(const char* name) { return modules.module(QString::fromLatin1(name)); }
    // n records in a table, each with its number in the bytes after the head.
    static void fill(ListKind kind, int64_t n, uint16_t bits = 0)
    {
        RecordListHeader& t = recordList(kind);
        // Room is asked for n records beyond t.size, and t.size is raised only after the new
        // records are filled. Calling this twice without a setUp() between therefore appends.
        ASSERT_EQ(growRecordArray(&t, n), 0);
        for (int64_t i = 0; i < n; ++i) {
            uint8_t* r = t.bytes() + (t.size + i) * t.struct_size;
            setRecordBits(r, bits);
            // The number is one byte and starts at 1: three records get 1, 2, 3, while record 256
            // would get 0. Tests use it to see that records came back in place.
            r[8] = uint8_t(i + 1);
        }
        t.size += n;
    }

    InstallationKeys keys;
    ModuleSet modules;
};

TEST_F(TableModules, TablesWithoutRecordsGetNoArrayAndRecordArraysComeWithTheirFirstGrowth)
{
    for (ListKind k : {ListUnused, ListPersonSecondary, ListArtikelSecondary, ListFakturSecondary}) {
        SCOPED_TRACE(k);
        RecordListHeader& t = recordList(k);
        // Without a holder there is nowhere to put an array. growRecordArray still returns 0, so a
        // caller cannot take that result as proof of memory and must look at bytes().
        EXPECT_EQ(t.dataHolder, nullptr);
        EXPECT_EQ(growRecordArray(&t, 5), 0) << "a growth request is answered";
        EXPECT_EQ(t.bytes(), nullptr) << "and allocates nothing";
        EXPECT_EQ(t.capacity, 0);
    }
    // The stand-ins of persons and articles keep no records of their own either.
    for (ListKind k : {ListPersonLegacy, ListArtikel}) EXPECT_EQ(recordList(k).dataHolder, nullptr) << k;
    // Record tables have their holder, but set-up allocates no array.
    for (ListKind k : {ListBuch, ListRegel, ListFaktur, ListKonto, ListProfit, ListAfa}) {
        SCOPED_TRACE(k);
        RecordListHeader& t = recordList(k);
        ASSERT_NE(t.dataHolder, nullptr);
        EXPECT_EQ(t.bytes(), nullptr);
        EXPECT_EQ(t.capacity, 0);
        ASSERT_EQ(growRecordArray(&t, 0), 0);
        EXPECT_NE(t.bytes(), nullptr);
        EXPECT_EQ(t.capacity, t.growth) << "the first growth, even for no record, makes growth records";
    }
    // A company start after that reuses the arrays, empty.
    void* bookings = recordList(ListBuch).bytes();
    module("Buchung")->setUp();
    EXPECT_EQ(recordList(ListBuch).bytes(), bookings);
    EXPECT_EQ(recordList(ListBuch).size, 0);
}

TEST_F(TableModules, RecordsFoundInATableWithoutRecordsAreSkipped)
{
    fill(ListFaktur, 3);
    ASSERT_TRUE(module("Faktur")->writeFile(module("Faktur")->filepath(), false).ok());
    // An older writer's file with records in the secondary table of the documents.
    RecordListHeader extra;
    // setHolder gives the header a variable of the test's own in which growRecordArray leaves the
    // array. That is why holder can be filled directly below and why the test itself has to free
    // it.
    void* holder = nullptr;
    extra.setHolder(&holder);
    extra.struct_size = 96;
    ASSERT_EQ(growRecordArray(&extra, 40), 0);
    extra.size = 40;
    std::memset(holder, 0x5A, 40 * 96);
    Dict root;
    // Goes past the module, whose own save has no records in the second table. The number behind
    // the header is the count of records to store: 3 and 40 here.
    ASSERT_TRUE(writeDataFile(module("Faktur")->filepath(),
                              {{ListFaktur, &recordList(ListFaktur), 3},
                               {ListFakturSecondary, &extra, 40},
                               {packedDictionaryKind, packModuleData(&root)}},
                              false)
                    .ok());
    freeRecordArray(&extra);

    module("Faktur")->setUp();
    IoResult r = module("Faktur")->load();
    EXPECT_TRUE(r.ok()) << r.texts().join(" / ").toStdString();
    EXPECT_EQ(recordList(ListFaktur).size, 3);
    // Records are 256 bytes long, so offset 2 * 256 + 8 = 520 is the number byte of the third and
    // last record, which fill set to 3.
    EXPECT_EQ(recordList(ListFaktur).bytes()[2 * 256 + 8], 3);
    EXPECT_EQ(recordList(ListFakturSecondary).size, 0);
    EXPECT_EQ(recordList(ListFakturSecondary).bytes(), nullptr) << "nothing allocated for them";
}

// The hostile file: under 2 KB, its first table claims 8,388,600 records of one
// byte, stored as zero runs. Read at the persons' record size that would be 8.6 GB.
TEST_F(TableModules, HostileFileIsRefusedWithoutItsMemoryAndNeverWrittenOver)
{
    const QString path = module("Person")->filepath();
    const QByteArray hostile = craftedFile(fourCharCode("QovK"), 8'388'600, 1, QByteArray(8'388'600, '\0'));
    ASSERT_LT(hostile.size(), 2048);
    writeBytes(path, hostile);

    // The container alone: the memory a table takes is bounded by what its stored bytes can stand for.
    void* holder = nullptr;
    // Headers built by hand let readDataFile run without a module, so the refusal must come from
    // the container and not from the persons' rule against records. The record size asked for is
    // 1024, while the file claims 1.
    RecordListHeader persons;
    persons.setHolder(&holder);
    persons.struct_size = 1024;
    persons.type = fourCharCode("QovK");
    RecordListHeader secondary;
    IoResult read = readDataFile(path,
                                 {{ListPersonLegacy, &persons},
                                  {ListPersonSecondary, &secondary},
                                  {packedDictionaryKind, packModuleData(nullptr)}});
    EXPECT_EQ(read.texts(), QStringList(QStringLiteral("„%1“||ist keine Datei dieses Programms oder beschädigt!").arg(path)));
    EXPECT_EQ(holder, nullptr) << "refused before anything was allocated";

    // The persons' module keeps no records in its files: refused as damaged, and kept from being overwritten.
    IoResult loaded = module("Person")->load();
    EXPECT_EQ(loaded.code(), -1);
    EXPECT_EQ(loaded.texts(), QStringList(QStringLiteral("„%1“||ist keine Datei dieses Programms oder beschädigt!").arg(path)));
    EXPECT_EQ(recordList(ListPersonLegacy).bytes(), nullptr);
    // The refused load is remembered: writeFile to the same path fails and leaves neither changed
    // bytes nor a ".old" behind.
    IoResult written = module("Person")->writeFile(path, true);
    EXPECT_EQ(written.texts(), QStringList(QStringLiteral("„%1“||wurde beim Laden abgelehnt und wird nicht überschrieben.").arg(path)));
    EXPECT_EQ(bytesOf(path), hostile);
    EXPECT_FALSE(QFile::exists(path + ".old"));
    // A copy into another folder is still possible.
    ASSERT_TRUE(QDir().mkpath(dataFolder() + "Kopie"));
    EXPECT_TRUE(module("Person")->writeCopy(dataFolder() + "Kopie/Personen").ok());
}

TEST_F(TableModules, ADictionaryWithAWrongDigestIsRefusedAndNothingOfItStays)
{
    // Large enough for the digest to follow a decryption spread over threads.
    RecordModule* m = module("Person");
    const QString path = m->filepath();
    QString big;
    // The numbers 0 to 599,999 with a semicolon each make 4,088,890 characters.
    for (int i = 0; i < 600000; ++i) big += QStringLiteral("%1;").arg(i);
    // root shares its contents with the module's dictionary, so the value set below is written
    // with the file without being handed back.
    Dict root = m->rootDictionary();
    root.set(KEY("Big"), Value(big));
    ASSERT_TRUE(m->writeFile(path, false).ok());
    m->setUp();
    ASSERT_TRUE(m->load().ok());
    EXPECT_EQ(dicString(m->rootDictionary(), KEY("Big")), big);

    QByteArray bad = bytesOf(path);
    // This file has no records, so its middle lies in the stored dictionary. One changed bit there
    // is enough for the digest to differ.
    bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x01);
    writeBytes(path, bad);
    m->setUp();
    IoResult r = m->load();
    EXPECT_EQ(r.code(), -1);
    EXPECT_TRUE(r.failureText().contains("Prüfsummenfehler")) << r.failureText().toStdString();
    EXPECT_FALSE(m->rootDictionary().contains(KEY("Big"))) << "the module stays as set up";
    EXPECT_FALSE(m->writeFile(path, true).ok()) << "a refused file is never written over";
    EXPECT_EQ(bytesOf(path), bad);
}

TEST_F(TableModules, FilesReadSideBySideAreTakenAsIfReadOneAfterTheOther)
{
    // Leaves the file on disk and the module empty: the first setUp() drops earlier records, the
    // second drops those just written, so what a test sees later must have come from load().
    auto writeWith = [&](const char* name, ListKind kind, int records) {
        module(name)->setUp();
        fill(kind, records);
        Dict root = module(name)->rootDictionary();
        dicSetString(root, KEY("Wer"), QString::fromLatin1(name));
        ASSERT_TRUE(module(name)->writeFile(module(name)->filepath(), false).ok());
        module(name)->setUp();
    };
    auto lastRecordNumber = [](ListKind kind) {
        const RecordListHeader& t = recordList(kind);
        return t.size > 0 ? int(t.bytes()[(t.size - 1) * t.struct_size + 8]) : 0;
    };
    writeWith("Buchung", ListBuch, 5);
    writeWith("Faktur", ListFaktur, 3);

    modules.startReading();  // "Personen" and "Artikel" have no file: they start empty
    EXPECT_EQ(recordList(ListBuch).size, 0) << "nothing changes before load";
    EXPECT_FALSE(module("Buchung")->rootDictionary().contains(KEY("Wer")));
    for (const char* name : {"Buchung", "Person", "Artikel", "Faktur"}) ASSERT_TRUE(module(name)->load().ok()) << name;
    EXPECT_EQ(recordList(ListBuch).size, 5);
    EXPECT_EQ(lastRecordNumber(ListBuch), 5);
    EXPECT_EQ(recordList(ListFaktur).size, 3);
    EXPECT_EQ(lastRecordNumber(ListFaktur), 3);
    EXPECT_EQ(dicString(module("Faktur")->rootDictionary(), KEY("Wer")), "Faktur");

    // A set-up drops a read started before it: load reads the file as it is then.
    modules.startReading();
    // The file had 3 records when the read was started and has 2 afterwards. writeWith calls
    // setUp(), which throws the started read away; had it been kept, load() could give 3.
    writeWith("Faktur", ListFaktur, 2);
    ASSERT_TRUE(module("Faktur")->load().ok());
    EXPECT_EQ(recordList(ListFaktur).size, 2);

    // A damaged file is refused as when read alone, and the module stays as set up.
    QByteArray bad = bytesOf(module("Faktur")->filepath());
    // The dictionary is the last block, so 20 bytes before the end is inside it. The table before
    // it is intact, yet its records are not taken either.
    bad[bad.size() - 20] = char(bad[bad.size() - 20] ^ 0x40);
    writeBytes(module("Faktur")->filepath(), bad);
    module("Faktur")->setUp();
    modules.startReading();
    IoResult r = module("Faktur")->load();
    EXPECT_EQ(r.code(), -1);
    EXPECT_EQ(recordList(ListFaktur).size, 0);
    EXPECT_FALSE(module("Faktur")->rootDictionary().contains(KEY("Wer")));
}

TEST_F(TableModules, RecordsWhereTheModuleKeepsNoneAreDamage)
{
    // Three ordinary records of 1024 bytes in the persons' first table: no memory bound is hit, the file is foreign all the same.
    const QByteArray records(3 * 1024, '\x11');
    for (const char* name : {"Person", "Artikel"}) {
        SCOPED_TRACE(name);
        RecordModule* m = module(name);
        // The file carries the tag of the module that loads it, so the refusal is about the
        // records and not about a foreign file type.
        const uint32_t tag = fourCharCode(QByteArray(name) == "Person" ? "QovK" : "QovA");
        writeBytes(m->filepath(), craftedFile(tag, 3, 1024, records));
        IoResult r = m->load();
        EXPECT_EQ(r.code(), -1);
        EXPECT_TRUE(r.failureText().contains("ist keine Datei dieses Programms oder beschädigt!"));
        EXPECT_EQ(r.logLines().size(), 1);
    }
}

TEST_F(TableModules, SaveAsWritesTheStoredFormOfCopies)
{
    fill(ListFaktur, 4);
    fill(ListBuch, 2);
    const QString copies = dataFolder() + "Kopie/";
    ASSERT_TRUE(QDir().mkpath(copies));
    for (const char* name : {"Buchung", "Person", "Artikel", "Faktur"}) {
        RecordModule* m = module(name);
        ASSERT_TRUE(m->writeFile(m->filepath(), false).ok()) << name;
        ASSERT_TRUE(m->writeCopy(copies + QFileInfo(m->filepath()).fileName()).ok()) << name;
    }
    struct Table {
        int32_t count, recordSize;
    };
    struct Case {
        const char* file;
        // Counts and record sizes expected in file order. For "Fakturierung" a save gives 4 of 256
        // and 0 of 96, a copy 4 of 256 and 0 of 256.
        std::vector<Table> saved, copied;  // the record tables, the dictionary left out
    } cases[] = {
        // The persons' and articles' table given twice, count 0; the documents' table again as the second one, count 0.
        {"Personen", {{0, 1024}, {0, 96}}, {{0, 1024}, {0, 1024}}},
        {"Artikel", {{0, 320}, {0, 96}}, {{0, 320}, {0, 320}}},
        {"Fakturierung", {{4, 256}, {0, 96}}, {{4, 256}, {0, 256}}},
        {"Buchungen", {{2, 96}, {0, 96}, {0, 96}, {0, 256}, {0, 512}}, {{2, 96}, {0, 96}, {0, 96}, {0, 256}, {0, 512}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        for (bool copy : {false, true}) {
            const std::vector<Table>& want = copy ? c.copied : c.saved;
            std::vector<BlockDescriptor> got = descriptorsOf((copy ? copies : dataFolder()) + c.file);
            // One more than the tables, for the dictionary: "Buchungen" has 5 tables and so 6
            // descriptors. An ASSERT, since the loop below indexes got by the length of want.
            ASSERT_EQ(got.size(), want.size() + 1) << (copy ? "copy" : "save");
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(got[i].count, want[i].count) << i << (copy ? " copy" : " save");
                EXPECT_EQ(got[i].recordSize, want[i].recordSize) << i << (copy ? " copy" : " save");
            }
            EXPECT_EQ(got.back().recordSize, 1) << "the dictionary last";
            EXPECT_EQ(got.back().cipherType, cipherDes);
        }
    }
    // A copy opens as a company of its own.
    for (const char* name : {"Person", "Artikel", "Faktur"}) {
        RecordModule* m = module(name);
        m->setUp();
        m->setFilepath(copies + QFileInfo(m->filepath()).fileName());
        IoResult r = m->load();
        EXPECT_TRUE(r.ok()) << name << ": " << r.texts().join(" / ").toStdString();
    }
    EXPECT_EQ(recordList(ListFaktur).size, 4);
}

TEST_F(TableModules, LoadingTheBookkeepingClearsEveryMark)
{
    // Both bits are set so that clearing the whole field would show: after loading, recordDeleted
    // must still be there and recordMark gone.
    for (ListKind k : {ListBuch, ListRegel, ListKonto, ListProfit, ListAfa}) fill(k, 3, recordMark | recordDeleted);
    ASSERT_TRUE(module("Buchung")->writeFile(module("Buchung")->filepath(), false).ok());
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "read beside the caller" : "read in load()");
        module("Buchung")->setUp();
        if (beside) module("Buchung")->startReading();
        ASSERT_TRUE(module("Buchung")->load().ok());
        for (ListKind k : {ListBuch, ListRegel, ListKonto, ListProfit, ListAfa}) {
            SCOPED_TRACE(k);
            RecordListHeader& t = recordList(k);
            ASSERT_EQ(t.size, 3);
            for (int64_t i = 0; i < 3; ++i) {
                EXPECT_EQ(recordBits(t.recordAt(i)), recordDeleted) << "the mark goes, the other bits stay";
                EXPECT_EQ(t.recordAt(i)[8], uint8_t(i + 1));
            }
        }
    }
}

} // namespace

namespace {
// A documents module whose read step notes where and on what it ran.
class SteppedModule : public TableModule {
public:
    explicit SteppedModule(Options options = {})
        : TableModule(QStringLiteral("Faktur"), {{ListFaktur, true}, {ListFakturSecondary, true}}, [] { return Dict(); },
                      options)
    {
    }
    int64_t recordCount() const override { return recordList(ListFaktur).size; }
    struct Step : ReadStep {
        void run(ReadData& read) override
        {
            // Runs on the read's own data, possibly on another thread, so it notes its findings in
            // members for loaded() to pick up instead of checking them here.
            ran = true;
            thread = std::this_thread::get_id();
            const RecordListHeader* t = read.table(ListFaktur);
            // -1 tells a read without this table from one whose table is empty.
            readRecords = t ? t->size : -1;
            programRecords = recordList(ListFaktur).size;
            dicSetString(read.root, KEY("Wer"), QStringLiteral("gelesen"));
        }
        bool ran = false;
        std::thread::id thread;
        int64_t readRecords = 0, programRecords = 0;
    };
    Step seen;  // what loaded() found of the step
    bool loadedCalled = false;
    // The steps that ran, also on reads that were not taken.
    mutable std::shared_ptr<std::atomic<int>> stepRuns = std::make_shared<std::atomic<int>>(0);

protected:
    std::unique_ptr<ReadStep> makeReadStep() const override
    {
        // Counts in an atomic shared with the module, because a refused read never reaches
        // loaded() and its step may run on another thread. The shared pointer keeps the counter
        // alive as long as a step still holds it.
        struct Counted : Step {
            explicit Counted(std::shared_ptr<std::atomic<int>> runs) : runs(std::move(runs)) {}
            void run(ReadData& read) override
            {
                ++*runs;
                Step::run(read);
            }
            std::shared_ptr<std::atomic<int>> runs;
        };
        return std::make_unique<Counted>(stepRuns);
    }
    IoResult loaded(const DataFileInfo&) override
    {
        loadedCalled = true;
        // The object is a Counted, found here through its base Step. Copying it by that type keeps
        // the findings and leaves the counter out; without a step the cast gives null and seen
        // stays as it was.
        if (auto* s = dynamic_cast<Step*>(readStepDone())) seen = *s;
        return IoResult();
    }
};
} // namespace

TEST_F(TableModules, AModulesReadStepRunsOnWhatWasReadBeforeLoadedTakesIt)
{
    // replace() puts this module where the documents module of the same name was, which makes the
    // cast below valid. It is a new object, so it needs its own setUp() and path.
    modules.replace(std::make_unique<SteppedModule>());
    auto* m = static_cast<SteppedModule*>(module("Faktur"));
    m->setUp();
    m->setFilepath(dataFolder() + "Fakturierung");
    fill(ListFaktur, 3);
    ASSERT_TRUE(m->writeFile(m->filepath(), false).ok());

    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside ? "read beside the caller" : "read in load()");
        m->setUp();
        m->seen = {};
        if (beside) modules.startReading();
        ASSERT_TRUE(m->load().ok());
        ASSERT_TRUE(m->loadedCalled);
        EXPECT_TRUE(m->seen.ran);
        // Started beside the caller, the step has another thread id; with the read inside load()
        // it runs on the calling thread.
        EXPECT_EQ(m->seen.thread != std::this_thread::get_id(), beside);
        EXPECT_EQ(m->seen.readRecords, 3) << "the read's own table";
        EXPECT_EQ(m->seen.programRecords, 0) << "the program's table is only taken after the step";
        EXPECT_EQ(recordList(ListFaktur).size, 3);
        EXPECT_EQ(dicString(m->rootDictionary(), KEY("Wer")), "gelesen") << "what the step changed is what is taken";
    }

    // A file refused on reading reaches no loaded(), and nothing its step made
    // is taken: one damaged in its dictionary, and one whose dictionary reads
    // well but fails its digest (the step runs beside the digest).
    const QByteArray good = bytesOf(m->filepath());
    QByteArray damaged = good;
    damaged[damaged.size() - 20] = char(damaged[damaged.size() - 20] ^ 0x40);
    const int64_t digestAt = dictionaryDigestAt(good);
    ASSERT_GT(digestAt, 0);
    QByteArray wrongDigest = good;
    // Changes the digest and not the data, so the step may already have run and written "Wer" by
    // the time the comparison fails. None of it may reach the module.
    wrongDigest[qsizetype(digestAt)] = char(wrongDigest[qsizetype(digestAt)] ^ 1);
    for (const QByteArray* bad : {&damaged, &wrongDigest}) {
        SCOPED_TRACE(bad == &damaged ? "damaged" : "wrong digest");
        writeBytes(m->filepath(), *bad);
        m->setUp();
        m->loadedCalled = false;
        modules.startReading();
        EXPECT_FALSE(m->load().ok());
        EXPECT_FALSE(m->loadedCalled);
        EXPECT_EQ(recordList(ListFaktur).size, 0);
        EXPECT_FALSE(m->rootDictionary().contains(KEY("Wer")));
    }
}

TEST_F(TableModules, AFileBeforeTheOldestVersionIsRefusedBeforeAnyStepAndNeverWrittenOver)
{
    // The version holds its parts in bytes from the top: 0x0D000000 is 13.0 and 0x0C050000 is
    // 12.5. The two places in the text take the oldest version and the file's version, giving "vor
    // 13.0, Datei 12.5".
    modules.replace(std::make_unique<SteppedModule>(
        SteppedModule::Options{.oldest = {0x0D000000, QStringLiteral("Zu alt: vor %@, Datei %@"), true}}));
    auto* m = static_cast<SteppedModule*>(module("Faktur"));
    m->setFilepath(dataFolder() + "Fakturierung");
    const QString path = m->filepath();
    // Written aside and put in place: the module writes no file over one it refused.
    auto writeOfVersion = [&](uint32_t version, const QString& to) {
        m->setUp();
        // The table's version is what the file is stamped with, so it is set between setUp() and
        // writing.
        recordList(ListFaktur).version = version;
        fill(ListFaktur, 3);
        const QString aside = dataFolder() + "Neu";
        ASSERT_TRUE(m->writeFile(aside, false).ok());
        writeBytes(to, bytesOf(aside));
    };
    struct Case {
        const char* name;
        uint32_t version;
        bool wrongDigest;
        const char* refusal;  // null: the file is read
    } cases[] = {
        {"before_the_oldest", 0x0C050000, false, "Zu alt: vor 13.0, Datei 12.5"},
        {"at_the_oldest", 0x0D000000, false, nullptr},
        {"before_the_oldest_and_a_wrong_digest", 0x0C050000, true, "Prüfsummenfehler"},
    };
    for (const Case& c : cases) {
        for (const bool beside : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (beside ? ", read beside the caller" : ", read in load()"));
            writeOfVersion(c.version, path);
            // Two faults at once: the digest error is the one reported, yet the count of steps
            // stays 0. So the age must be noticed before a step starts, and the digest still be
            // checked.
            if (c.wrongDigest) {
                QByteArray bad = bytesOf(path);
                const int64_t digestAt = dictionaryDigestAt(bad);
                ASSERT_GT(digestAt, 0);
                bad[qsizetype(digestAt)] = char(bad[qsizetype(digestAt)] ^ 1);
                writeBytes(path, bad);
            }
            const QByteArray before = bytesOf(path);
            // writeOfVersion leaves its three records in the table, so the module is emptied
            // before the load under test.
            m->setUp();
            m->loadedCalled = false;
            *m->stepRuns = 0;
            if (beside) modules.startReading();
            const IoResult r = m->load();
            EXPECT_EQ(r.ok(), !c.refusal);
            EXPECT_EQ(m->loadedCalled, !c.refusal);
            if (!c.refusal) {
                EXPECT_EQ(*m->stepRuns, 1);
                EXPECT_EQ(recordList(ListFaktur).size, 3);
                continue;
            }
            EXPECT_TRUE(r.failureText().contains(QString::fromUtf8(c.refusal))) << r.failureText().toStdString();
            EXPECT_EQ(*m->stepRuns, 0) << "no step ran on the file";
            EXPECT_EQ(recordList(ListFaktur).size, 0) << "the module stays as set up";
            EXPECT_FALSE(m->rootDictionary().contains(KEY("Wer")));
            EXPECT_FALSE(m->writeFile(path, true).ok()) << "a refused file is never written over";
            EXPECT_EQ(bytesOf(path), before);
        }
    }
    // The version refused is the one the module's progress line names.
    writeOfVersion(0x0C050000, path);
    m->setUp();
    ASSERT_FALSE(m->load().ok());
    EXPECT_EQ(m->loadedVersion(), 0x0C050000);

    // A readable ".old" is offered, as for every file refused.
    writeOfVersion(0x1A000000, path + ".old");
    writeOfVersion(0x0C050000, path);
    m->setUp();
    // An answer is queued before its load: "Beenden" turns the backup down and load() fails,
    // "Sicherung laden" reads it in place of the refused file.
    prompts.answer("Beenden");
    EXPECT_FALSE(m->load().ok());
    prompts.answer("Sicherung laden");
    m->setUp();
    ASSERT_TRUE(m->load().ok());
    EXPECT_EQ(recordList(ListFaktur).size, 3);
    EXPECT_EQ(m->loadedVersion(), 0x1A000000);
    EXPECT_TRUE(prompts.done());

    // A module that names no oldest version reads files of any.
    module("Buchung")->setUp();
    recordList(ListBuch).version = 0x0C050000;
    fill(ListBuch, 2);
    ASSERT_TRUE(module("Buchung")->writeFile(module("Buchung")->filepath(), false).ok());
    module("Buchung")->setUp();
    EXPECT_TRUE(module("Buchung")->load().ok());
    EXPECT_EQ(recordList(ListBuch).size, 2);
}
