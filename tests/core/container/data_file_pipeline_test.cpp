// The dictionary of a data file is packed while it is encrypted and written:
// the file must hold what packing it whole gives, also when the dictionary
// changed after it was measured, and a failure must leave the previous file.
#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/container/BlockIO.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/crypto/InstallationKeys.h"
#include "core/files/AtomicWrite.h"
#include "core/tables/RecordListHeader.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t tagA = fourCharCode("QovA");
// Small pieces of the cipher and steps of the packing, so that some hundred KB
// of records go through many of them.
constexpr int64_t cipherPiece = int64_t(64) << 10;
// A quarter of a cipher piece, so a full piece spans several packing steps.
constexpr uint64_t readyStep = uint64_t(16) << 10;

// Records for many pieces of the cipher.
Array articles(int count, const QString& mark)
{
    // Numbers and texts differ from record to record and mark goes into each text, so lists with
    // different marks differ throughout and a misplaced piece shows in a byte comparison.
    Array list;
    for (int i = 0; i < count; ++i)
        list.append(Value(Dict{{KEY("Bezeichnung"), QStringLiteral("%1 Artikel %2 mit längerem Text").arg(mark).arg(i)},
                               {KEY("Nummer"), Value::int64(100000 + i)},
                               {KEY("Preis"), i * 0.75}}));
    return list;
}

// Gives each test a root dictionary with 3000 records, a second record table and small piece
// sizes. write() sends both tables to path, and storedArchive() reads them back for comparison
// with what writeKeyedArchive makes in one go.
class DataFilePipeline : public GlobalsFixture {
protected:
    Sizes<BlockSizes>::Scope cipherPieces{{.cipherPiece = cipherPiece}};
    Sizes<KeyedArchivePlanSizes>::Scope packSteps{{.readyStep = readyStep}};

    void SetUp() override
    {
        GlobalsFixture::SetUp();
        keys = defaultInstallationKeys();
        // Takes the address of a member, so TearDown has to reset it before the fixture is gone.
        setInstallationKeys(&keys);
        main.setHolder(&holder);
        main.struct_size = 320;
        main.growth = 10;
        main.type = tagA;
        main.version = 0x1A000000;
        path = dataFolder() + QStringLiteral("Artikel");
        root.set(KEY("FileId"), Value(99));
        root.set(KEY("ArtikelArray"), Value(articles(3000, QStringLiteral("A"))));
    }
    void TearDown() override
    {
        setAtomicWriteHookForTest(nullptr);
        setInstallationKeys(nullptr);
        freeRecordArray(&main);
        GlobalsFixture::TearDown();
    }
    IoResult write(RecordListHeader* dict, bool backup = true)
    {
        return writeDataFile(path, {{ListArtikel, &main}, {packedDictionaryKind, dict}}, backup);
    }
    // The dictionary's bytes as the file holds them, decrypted and checked.
    QByteArray storedArchive()
    {
        // With null there is nothing to pack; the call just hands over the table that the read
        // fills.
        RecordListHeader* dict = packModuleData(nullptr);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(readDataFile(path, {{ListArtikel, &main}, {packedDictionaryKind, dict}}).ok());
        // Copies the bytes, so the result stays valid when the table is filled again.
        return QByteArray(reinterpret_cast<const char*>(dict->bytes()), qsizetype(dict->size));
    }
    QByteArray fileBytes(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    InstallationKeys keys;
    void* holder = nullptr;
    RecordListHeader main;
    QString path;
    Dict root;
};

} // namespace

TEST_F(DataFilePipeline, TheFileHoldsTheArchiveOfTheWholeDictionary)
{
    const QByteArray whole = writeKeyedArchive(Value(root));
    // More than 192 KB, so the archive crosses at least three piece borders; a smaller one would
    // leave the joins untested.
    ASSERT_GT(whole.size(), 3 * cipherPiece);
    RecordListHeader* dict = packModuleData(&root);
    // The size is already that of the full archive before the file is written.
    EXPECT_EQ(dict->size, whole.size());
    ASSERT_TRUE(write(dict).ok());
    EXPECT_EQ(storedArchive(), whole);
}

TEST_F(DataFilePipeline, ChangesAfterPackingAreWrittenAsTheyAreThen)
{
    struct Case {
        const char* name;
        std::function<void(Dict&)> change;
    };
    const std::vector<Case> cases = {
        {"a record more", [](Dict& r) { r.value(KEY("ArtikelArray")).toArray().append(Value(Dict{{KEY("Nummer"), 7}})); }},
        {"every record other", [](Dict& r) { r.set(KEY("ArtikelArray"), Value(articles(2500, QStringLiteral("B")))); }},
        {"a key fewer", [](Dict& r) { r.remove(KEY("FileId")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case appends to the array in place; without the deep copy it would alter root
        // for the cases after it.
        Dict changed = root.deepCopy();
        RecordListHeader* dict = packModuleData(&changed, false);
        // Runs between measuring and writing, so the size measured no longer fits: the archive
        // gains a record, drops to 2500 records or loses a key. The write has to pack what the
        // dictionary holds by then.
        c.change(changed);
        ASSERT_TRUE(write(dict).ok());
        EXPECT_EQ(storedArchive(), writeKeyedArchive(Value(changed)));
    }
}

TEST_F(DataFilePipeline, AFailingWriteKeepsThePreviousFile)
{
    ASSERT_TRUE(write(packModuleData(&root)).ok());
    const QByteArray previous = fileBytes(path);
    // Other content than the first write, so a file replaced in spite of the failure would differ
    // from previous.
    root.set(KEY("ArtikelArray"), Value(articles(2000, QStringLiteral("C"))));
    for (AtomicWriteStep step : {AtomicWriteStep::TempCreated, AtomicWriteStep::TempWritten, AtomicWriteStep::OldNamed}) {
        SCOPED_TRACE(int(step));
        // An errno returned here makes the chosen step fail as on a full disk; 0 lets the other
        // steps go ahead.
        setAtomicWriteHookForTest([step](const QString&, AtomicWriteStep s) { return s == step ? ENOSPC : 0; });
        IoResult r = write(packModuleData(&root));
        setAtomicWriteHookForTest(nullptr);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.failureText().contains(QStringLiteral("kann nicht gespeichert werden"))) << r.failureText().toStdString();
        EXPECT_EQ(fileBytes(path), previous);
        // Hidden entries are listed too, so a temporary file with a leading dot would also be
        // counted.
        EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).size(), 0);
    }
    // The same dictionary written afterwards is whole.
    ASSERT_TRUE(write(packModuleData(&root)).ok());
    // write() asks for a backup by default, so the successful write leaves the file it replaced as
    // .old. That is still the very first one, as the failed attempts changed nothing at path.
    EXPECT_EQ(fileBytes(path + QStringLiteral(".old")), previous);
    EXPECT_EQ(storedArchive(), writeKeyedArchive(Value(root)));
}
