// A data file is read in pieces while its dictionary is decrypted: a file cut
// short or failing while it is read must be refused exactly as the file that
// short would be, and nothing of the dictionary used.
#include "core/container/BlockIO.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/container/ParallelDecrypt.h"
#include "core/container/ReadAhead.h"
#include "core/crypto/InstallationKeys.h"
#include "core/tables/RecordListHeader.h"
#include "support/DataFileBytes.h"
#include "support/Fakes.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr uint32_t tagA = fourCharCode("QovA");
// Small pieces, so that a file of about 1 MB is read and decrypted in many,
// and its buffer is given back beside.
constexpr int64_t firstPiece = int64_t(16) << 10;
constexpr int64_t piece = int64_t(64) << 10;
constexpr int64_t largeBuffer = int64_t(512) << 10;

class DataFileRead : public GlobalsFixture {
protected:
    Sizes<ReadAheadSizes>::Scope readSizes{{.firstPiece = firstPiece, .piece = piece, .largeBuffer = largeBuffer}};
    Sizes<ParallelDecryptSizes>::Scope decryptSizes{{.minChunk = piece / 8, .piece = piece / 4}};

    void SetUp() override
    {
        GlobalsFixture::SetUp();
        keys = defaultInstallationKeys();
        setInstallationKeys(&keys);
        main.setHolder(&holder);
        main.struct_size = 16;
        main.growth = 10;
        main.type = tagA;
        main.version = 0x1A000000;
        ASSERT_EQ(growRecordArray(&main, 40), 0);
        main.size = 40;
        for (int64_t i = 0; i < 40 * 16; ++i) main.bytes()[i] = uint8_t(i * 13);
        path = dataFolder() + QStringLiteral("Artikel");
        // About 1 MB of archive: the file spans many pieces of the read.
        QString big;
        big.reserve(qsizetype(16 * piece));
        for (int i = 0; big.size() < 16 * piece; ++i) big += QStringLiteral("%1;").arg(i * 7919);
        root.set(KEY("Big"), Value(big));
        ASSERT_TRUE(
            writeDataFile(path, {{ListArtikel, &main, 40}, {packedDictionaryKind, packModuleData(&root)}}, false).ok());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        good = f.readAll();
        ASSERT_GT(good.size(), firstPiece + 3 * piece);
        freeRecordArray(&main);
    }
    void TearDown() override
    {
        ReadAhead::setHookForTest({});
        setInstallationKeys(nullptr);
        freeRecordArray(&main);
        GlobalsFixture::TearDown();
    }
    void put(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Reads as a module does, unarchiving beside the digest: unarchived tells
    // whether that gave the dictionary written.
    IoResult read(bool* unarchived)
    {
        RecordListHeader* dict = packModuleData(nullptr);
        freeRecordArray(dict);  // what the last write left there
        *unarchived = false;
        IoResult r = readDataFile(path, {{ListArtikel, &main}, {packedDictionaryKind, dict}}, nullptr, [&] {
            const Value back = unpackModuleData(dict);
            *unarchived = back.isDict() && back.toDict().value(KEY("Big")).toText() == root.value(KEY("Big")).toText();
        });
        EXPECT_EQ(dict->bytes(), nullptr) << "the table gives the file's bytes back";
        EXPECT_EQ(dict->size, 0);
        return r;
    }
    // Reads the file on disk while the read of the piece at `at` finds it cut
    // at `cut` or fails with `error`: the result must be expected, that of the
    // file that short. Several pieces are read at once: only that one finds the damage.
    void expectReadAsCut(int64_t at, int64_t cut, int error, const IoResult& expected, bool* unarchived)
    {
        std::atomic<bool> fired{false};
        ReadAhead::setHookForTest([&](int64_t from) {
            if (from != at || fired.exchange(true)) return 0;
            if (error) return error;
            return QFile::resize(path, cut) ? 0 : EBADF;
        });
        const IoResult got = read(unarchived);
        ReadAhead::setHookForTest({});
        EXPECT_TRUE(fired);
        EXPECT_EQ(got.code(), expected.code());
        EXPECT_EQ(got.texts().join(" / ").toStdString(), expected.texts().join(" / ").toStdString());
        EXPECT_EQ(got.logLines().join(" / ").toStdString(), expected.logLines().join(" / ").toStdString());
    }

    InstallationKeys keys;
    void* holder = nullptr;
    RecordListHeader main;
    QString path;
    Dict root;
    QByteArray good;
};

TEST_F(DataFileRead, AFileCutShortOrFailingWhileReadIsRefusedAsThatShortFile)
{
    struct Case {
        const char* name;
        int64_t at;    // the read of the piece that starts here ...
        int64_t cut;   // ... finds the file cut here, or
        int error;     // fails with this error (then it ends where the piece starts)
    };
    const int64_t later = firstPiece + 2 * piece;
    const int64_t lastPiece = firstPiece + (good.size() - firstPiece - 1) / piece * piece;
    const Case cases[] = {
        {"cut_in_the_middle_of_a_later_piece", later, later + 3 * piece / 8 + 5, 0},
        {"cut_where_a_later_piece_starts", later, later, 0},
        {"cut_in_the_last_cipher_block", lastPiece, good.size() - 3, 0},
        {"cut_inside_the_header", 0, 30, 0},
        {"cut_inside_the_first_table", 0, 100, 0},
        {"read_error_in_a_later_piece", later, later, EIO},
        {"read_error_in_the_second_piece", firstPiece, firstPiece, EIO},
        {"read_error_at_once", 0, 0, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the file that short gives.
        put(good.left(qsizetype(c.cut)));
        bool unarchived = true;
        const IoResult expected = read(&unarchived);
        ASSERT_FALSE(expected.ok());
        EXPECT_FALSE(unarchived);

        put(good);
        expectReadAsCut(c.at, c.cut, c.error, expected, &unarchived);
        EXPECT_FALSE(unarchived);
    }

    // The whole file, read in the same pieces, is read as before.
    put(good);
    bool unarchived = false;
    ASSERT_TRUE(read(&unarchived).ok());
    EXPECT_TRUE(unarchived);
    EXPECT_EQ(main.size, 40);
    EXPECT_EQ(main.bytes()[16 * 39 + 15], uint8_t((16 * 39 + 15) * 13));
}

// The dictionary is decrypted in the file's own bytes and lent to its table
// while it is unarchived; the table is empty again once the read returns.
TEST_F(DataFileRead, TheDictionaryLentDuringTheCheckIsTheOneReadIntoItsOwnTable)
{
    RecordListHeader* dict = packModuleData(nullptr);
    ASSERT_TRUE(readDataFile(path, {{ListArtikel, &main}, {packedDictionaryKind, dict}}).ok());
    const QByteArray own(reinterpret_cast<const char*>(dict->bytes()), qsizetype(dict->size));
    const uint8_t ownSpare = dict->bytes()[dict->size];
    freeRecordArray(dict);

    QByteArray lent;
    uint8_t lentSpare = 0xFF;
    ASSERT_TRUE(readDataFile(path, {{ListArtikel, &main}, {packedDictionaryKind, dict}}, nullptr, [&] {
                    lent = QByteArray(reinterpret_cast<const char*>(dict->bytes()), qsizetype(dict->size));
                    lentSpare = *dict->recordAt(dict->size);
                }).ok());
    EXPECT_EQ(lent.size(), own.size());
    EXPECT_TRUE(lent == own);
    EXPECT_EQ(lentSpare, ownSpare);
    EXPECT_EQ(dict->bytes(), nullptr);
    EXPECT_EQ(dict->size, 0);
    EXPECT_EQ(dict->capacity, 0);
}

// The dictionary's bytes given up once unarchived: the table is empty at
// once, the read goes on beside the digest, and a wrong digest still refuses
// the whole file, also when the bytes went before it was made.
TEST_F(DataFileRead, BytesGivenUpBeforeTheDigestStillLeaveItsVerdict)
{
    const int64_t digestAt = dictionaryDigestAt(good);
    ASSERT_GT(digestAt, 0);
    QByteArray wrongDigest = good;
    wrongDigest[qsizetype(digestAt + 3)] = char(wrongDigest[qsizetype(digestAt + 3)] ^ 0x40);
    struct Case {
        const char* name;
        QByteArray file;
        bool ok;
    } cases[] = {
        {"good file", good, true},
        {"wrong digest", wrongDigest, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.file);
        RecordListHeader* dict = packModuleData(nullptr);
        freeRecordArray(dict);
        bool unarchived = false, emptied = false, after = false;
        // Heard once the bytes are given up and digested, on whichever thread was last.
        std::atomic<bool> given{false};
        std::atomic<int> givenTimes{0};
        bool givenBeforeUse = false;
        const DataFileSlot tables[] = {{ListArtikel, &main}, {packedDictionaryKind, dict}};
        const IoResult r = readDataFileGivingBack(
            path, tables, nullptr,
            [&](const BytesUsed& bytesUsed) {
                const Value back = unpackModuleData(dict);
                unarchived = back.isDict() && back.toDict().value(KEY("Big")).toText() == root.value(KEY("Big")).toText();
                givenBeforeUse = given.load();
                bytesUsed();
                emptied = dict->bytes() == nullptr && dict->size == 0;
                bytesUsed();  // a second call changes nothing
                after = true;
            },
            [&] {
                given = true;
                ++givenTimes;
            });
        EXPECT_TRUE(unarchived);
        EXPECT_TRUE(emptied);
        EXPECT_TRUE(after);
        EXPECT_FALSE(givenBeforeUse);
        EXPECT_EQ(givenTimes.load(), 1);
        EXPECT_EQ(r.ok(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.texts().join(" / ").toStdString(), checksumError(path).texts().join(" / ").toStdString());
        }
        EXPECT_EQ(dict->bytes(), nullptr);
    }
}

TEST_F(DataFileRead, AFileWithBytesAfterItsDictionaryCutOrFailingThereIsReadAsThatShortFile)
{
    // Bytes after the last table: the dictionary arrives whole, decrypted in
    // place, before the read ends early; the read again of the shorter file
    // must not decrypt the plain bytes a second time.
    const int64_t after = firstPiece + (good.size() - firstPiece + piece - 1) / piece * piece;
    QByteArray trailing = good;
    trailing.append(QByteArray(qsizetype(after - good.size() + piece / 4), '\x3c'));
    const int64_t digestAt = dictionaryDigestAt(good);
    ASSERT_GT(digestAt, 0);
    QByteArray badDigest = trailing;
    badDigest[qsizetype(digestAt)] = char(badDigest[qsizetype(digestAt)] ^ 1);
    const QByteArray otherKey = QByteArray::fromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    const int64_t inTheDictionary = firstPiece + 2 * piece;

    struct Case {
        const char* name;
        const QByteArray* bytes;
        int64_t at;     // the read of the piece that starts here ...
        int64_t cut;    // ... finds the file cut here, or
        int error;      // fails with this error
        bool wrongKey;  // read with another installation's key
        bool ok;        // what the file that short gives
    };
    const Case cases[] = {
        {"cut_in_the_trailing_bytes", &trailing, after, after + 5, 0, false, true},
        {"cut_where_the_trailing_bytes_start", &trailing, after, good.size(), 0, false, true},
        {"read_error_in_the_trailing_bytes", &trailing, after, after, EIO, false, true},
        {"cut_in_the_dictionary", &trailing, inTheDictionary, inTheDictionary + 77, 0, false, false},
        {"read_error_in_the_dictionary", &trailing, inTheDictionary, inTheDictionary, EIO, false, false},
        {"wrong_key_cut_in_the_trailing_bytes", &trailing, after, after + 5, 0, true, false},
        {"wrong_digest_cut_in_the_trailing_bytes", &badDigest, after, after + 5, 0, false, false},
        {"wrong_digest_read_error_in_the_trailing_bytes", &badDigest, after, after, EIO, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallationKeys reading = keys;
        if (c.wrongKey) reading.dataKey = otherKey;
        setInstallationKeys(&reading);
        put(c.bytes->left(qsizetype(c.cut)));
        bool unarchived = false;
        const IoResult expected = read(&unarchived);
        ASSERT_EQ(expected.ok(), c.ok);
        if (c.ok) { EXPECT_TRUE(unarchived); }

        // The whole file reads as the one cut short would, had it not been cut.
        put(*c.bytes);
        EXPECT_EQ(read(&unarchived).ok(), c.bytes == &trailing && !c.wrongKey);

        expectReadAsCut(c.at, c.cut, c.error, expected, &unarchived);
        if (c.ok) { EXPECT_TRUE(unarchived); }
        if (c.ok) { EXPECT_EQ(main.size, 40); }
    }
    setInstallationKeys(&keys);
}

} // namespace

// A large file's buffer is given back on a thread of its own once the read
// is done: the memory must still come back, whole. At the program's sizes:
// the allocator keeps a small buffer for its next use, but hands one this
// large back to the system. Any bytes will do for the read.
TEST_F(DataFileRead, ALargeFilesBufferIsGivenBackAfterTheRead)
{
    const Sizes<ReadAheadSizes>::Scope programSizes({});
    QByteArray large(qsizetype(ReadAheadSizes{}.largeBuffer + (int64_t(4) << 20) + 5), '\0');
    for (qsizetype i = 0; i < large.size(); ++i) large[i] = char((i * 131 + i / 4099) & 0xFF);
    put(large);
    auto resident = [] {
        long pages = 0, res = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &res) != 2) res = 0;
            std::fclose(f);
        }
        return int64_t(res) * sysconf(_SC_PAGESIZE);
    };
    const int64_t before = resident();
    for (int round = 0; round < 3; ++round) {
        ReadAhead file;
        ASSERT_EQ(file.start(path), ReadAhead::Opened::Ok);
        ASSERT_EQ(file.finish(), large.size());  // every page of the buffer touched
        EXPECT_EQ(std::memcmp(file.data(), large.constData(), size_t(large.size())), 0);
    }
    // Three buffers of the file's size were touched; once they are given back,
    // what stays must be far less than one.
    ReadAhead::waitForBuffersGivenBack();
    EXPECT_LT(resident() - before, large.size() / 2);
}
