/*
 * Checks how module files are written and read back: a 64-byte header, one descriptor per table,
 * the records coded or raw, and last the encrypted dictionary. Most tests fill Table objects, pack
 * the root dictionary, write it all with writeDataFile, read it into fresh tables through the
 * fixture and compare contents, sort fields and messages. Others build old files by hand or change
 * single bytes of a good file and expect one exact kind of refusal. Keys, archive codec and the
 * simulated write failure are process-wide state, which the fixture sets or resets around each
 * test.
 */
#include "core/state/Globals.h"
#include "core/container/BlockDescriptor.h"
#include "core/container/BlockIO.h"
#include "core/container/ContainerFormat.h"
#include "core/container/DataFile.h"
#include "core/container/DataFileHeader.h"
#include "core/container/PackModuleData.h"
#include "core/container/ParallelDecrypt.h"
#include "core/container/WordCoder.h"
#include "core/crypto/InstallationKeys.h"
#include "core/files/AtomicWrite.h"
#include "core/files/HfsCodes.h"
#include "core/units/DayNumbers.h"
#include "core/messages/ShowResult.h"
#include "core/tables/RecordListHeader.h"
#include "support/Fakes.h"

#include <QDataStream>
#include <QFile>
#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace containerformat;

namespace {

// Doubles as the type of the first table: writing puts it at the start of the header, and reading
// compares it with the type of the first table passed in.
constexpr uint32_t tagK = fourCharCode("QovK");

// A small stand-in for the keyed archive: texts and integers of a flat dictionary.
QByteArray testArchive(const Value& v, QString*)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Each entry becomes key, text flag, payload. The flag is needed because the stream carries no
    // types of its own, and testUnarchive must know whether a string or a 64-bit number follows. A
    // value that is not text goes through toInt64, so this codec suits only texts and integers.
    for (const DictEntry& e : v.toDict()) {
        s << e.key.text() << bool(e.value.isText());
        if (e.value.isText())
            s << e.value.toText();
        else
            s << qint64(e.value.toInt64());
    }
    return out;
}

// Reads entries in the order testArchive wrote them until the stream ends. Empty input gives an
// empty dictionary, not an error.
Value testUnarchive(const QByteArray& bytes, QString* error)
{
    Dict d;
    QDataStream s(bytes);
    while (!s.atEnd()) {
        QString key;
        bool text = false;
        s >> key >> text;
        if (text) {
            QString t;
            s >> t;
            // The entry is stored before the stream status is looked at. That does no harm, since
            // a bad status below drops the whole dictionary.
            d.set(Key(key), Value(t));
        } else {
            // Integers come back as 64-bit whatever width they had before, so tests using this
            // codec compare values and not value types.
            qint64 n = 0;
            s >> n;
            d.set(Key(key), Value::int64(n));
        }
        // A cut entry shows up here as a stream status other than Ok. The check has to stand
        // inside the loop, or a half-read entry would pass as data.
        if (s.status() != QDataStream::Ok) {
            if (error) *error = QStringLiteral("damaged");
            return {};
        }
    }
    return Value(d);
}

// Stands in for an archive that gives up. It writes the reason without testing the pointer, so
// whoever calls it must pass a valid string.
QByteArray failingArchive(const Value&, QString* why)
{
    *why = QStringLiteral("zu tief verschachtelt");
    return {};
}

// One table with its own array.
struct Table {
    explicit Table(int64_t structSize, uint32_t type = 0, uint32_t version = 0)
    {
        // The header keeps the address of this object's own member, so a Table must stay where it
        // was built. This is why copying is deleted below.
        h.setHolder(&holder);
        // The record size drives everything else: fill and content both take the byte length as
        // record count times this value, for example 5 records of 8 bytes make 40 bytes.
        h.struct_size = structSize;
        h.growth = 10;
        h.type = type;
        h.version = version;
    }
    ~Table() { freeRecordArray(&h); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Replaces the contents with count records, asking byteAt for each byte by its offset in the
    // whole table, not in the record. A failed ASSERT leaves only this helper; the calling test
    // goes on.
    void fill(int64_t count, const std::function<uint8_t(int64_t)>& byteAt)
    {
        // The array must have room before size is raised, because the loop writes count times
        // struct_size bytes straight into it.
        ASSERT_EQ(growRecordArray(&h, count), 0);
        h.size = count;
        for (int64_t i = 0; i < count * h.struct_size; ++i) h.bytes()[i] = byteAt(i);
    }
    // Copies the used bytes, so two tables can be compared by value. A table without an array
    // gives an empty vector, which equals that of a table with zero records.
    std::vector<uint8_t> content() const
    {
        const uint8_t* b = h.bytes();
        return b ? std::vector<uint8_t>(b, b + h.size * h.struct_size) : std::vector<uint8_t>();
    }

    // Stays null until an array is allocated, which lets a test prove that a refused file led to
    // no allocation.
    void* holder = nullptr;
    RecordListHeader h;
};

// Zeros at offsets 0, 7, 14 and so on, scattered values between them: offset 1 gives 37 + 11 = 48,
// offset 2 gives 85. Depending only on the offset, it yields the same bytes each time, which tests
// that compare two files rely on.
uint8_t mixed(int64_t i) { return uint8_t(i % 7 == 0 ? 0 : (i * 37 + 11) & 0xFF); }
uint8_t zeros(int64_t) { return 0; }
// Every 16-bit word the escaped literal.
uint8_t literals(int64_t i) { return uint8_t(i % 2 == 0 ? escapedLiteral & 0xFF : escapedLiteral >> 8); }

// A file that cannot be opened marks the test as failed and gives an empty array, so a caller that
// indexes into the result should check its size first.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Truncating matters because tests write shorter, cut versions over a longer file at the same
// path; old bytes left at the end would hide the cut.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The container knows a table only by its place and whether it is the
// dictionary: these tables stand for the lists of a module.
DataFileSlot records(RecordListHeader* h, int64_t count = 0) { return {ListUnused, h, count}; }
// Reads leave the count at 0, since the number of records comes from the file. A write of a filled
// table has to name how many records to store.
DataFileSlot records(Table& t, int64_t count = 0) { return records(&t.h, count); }
DataFileSlot dictionary(RecordListHeader* h) { return {packedDictionaryKind, h}; }

class DataFileTest : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        keys = defaultInstallationKeys();
        // Hands over the address of a member, so the keys must be taken out again before the
        // fixture is destroyed; TearDown does that.
        setInstallationKeys(&keys);
        setRootArchiveCodec({testArchive, testUnarchive});
        // The path is only composed here. No file exists until a test writes one, and reading
        // before that fails without a message.
        path = dataFolder() + QStringLiteral("Personen");
        root.set(KEY("Name"), Value("Muster GmbH"));
        root.set(KEY("Count"), Value::int64(42));
    }
    void TearDown() override
    {
        // Reset here as well as in the test, because a failed ASSERT can leave the test while the
        // simulated disk error is still switched on, and later tests would then fail to write.
        setAtomicWriteFailureForTest(false);
        setRootArchiveCodec({nullptr, nullptr});
        setInstallationKeys(nullptr);
        GlobalsFixture::TearDown();
    }

    // Expects the result to fail with exactly one message, containing text.
    static void expectFailure(const IoResult& r, const QString& text)
    {
        // The count of messages is asserted before the first one is looked at, as an empty list
        // must not be indexed. More than one message also fails, so a refusal may not be reported
        // twice.
        EXPECT_EQ(r.code(), -1);
        ASSERT_EQ(r.texts().size(), 1) << r.texts().join(" / ").toStdString();
        EXPECT_TRUE(r.texts()[0].contains(text)) << r.texts()[0].toStdString() << " / expected: " << text.toStdString();
    }
    // Reads the fixture's path and keeps version and keyed for the test. Both are copied even when
    // reading fails, so they mean something only after the result was ok.
    IoResult read(std::initializer_list<DataFileSlot> tables)
    {
        DataFileInfo info;
        IoResult r = readDataFile(path, tables, &info);
        version = info.version;
        keyed = info.keyed;
        return r;
    }
    IoResult readInto(Table& a, Table& b, Table& c, RecordListHeader* dict)
    {
        return read({records(a), records(b), records(c), dictionary(dict)});
    }
    // A file of three small tables and the dictionary, written by the program.
    void writeStandardFile()
    {
        // The first table carries tag and version for the header. Sizes and order must match
        // readInto and the tables DamagedOrCutFilesAreRefused writes, which takes block offsets in
        // this file from its own shorter files.
        Table a(8, tagK, 0x1A000000), b(96), c(16);
        a.fill(5, mixed);
        b.fill(2, mixed);
        c.fill(3, mixed);
        ASSERT_TRUE(
            writeDataFile(path, {records(a, 5), records(b, 2), records(c, c.h.size), dictionary(packModuleData(&root))},
                          false)
                .ok());
    }

    InstallationKeys keys;
    QString path;
    // What gets packed as the dictionary. Tests add their entries before calling packModuleData,
    // since packing archives the state at that moment.
    Dict root;
    int64_t version = 0;
    uint8_t keyed = 0;
};

// One shape of table data with the notes writing it must give. The notes are compared by number
// and order, each by a piece of its text.
struct FormCase {
    const char* name;
    int64_t structSize;
    int64_t count;
    uint8_t (*byteAt)(int64_t);
    QStringList messages;  // shown while writing
};

TEST_F(DataFileTest, EveryTableFormRoundTrips)
{
    // The zero table has 196612 records of 4 bytes, or 393224 words: six full runs of 65535 and a
    // rest of 14. Three records of 6 bytes make 18 bytes, not divisible by 4, so the block itself
    // goes raw; twenty make 120, so only the record size is remarked on.
    const FormCase cases[] = {
        {"empty", 96, 0, mixed, {}},
        {"one_record", 96, 1, mixed, {}},
        {"many_records", 320, 5000, mixed, {}},
        {"only_zero_words", 4, 3 * 65535 + 7, zeros, {}},
        {"escaped_literal_forces_raw", 8, 200, literals, {"Datei wird unkomprimiert"}},
        {"record_size_not_mod_4", 6, 3, mixed, {"kein Vielfaches von 4", "compress: Nicht Mod 4", "Datei wird unkomprimiert"}},
        {"records_even_to_4_bytes", 6, 20, mixed, {"kein Vielfaches von 4"}},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative sort code and a set direction go into the first table, a plain code into the
        // second, to show that both tables keep their own fields and that the sign survives.
        Table main(8, tagK, 0x1A000000), t(c.structSize);
        main.fill(3, mixed);
        main.h.sortCode = -3;
        main.h.sortDirection = 1;
        t.fill(c.count, c.byteAt);
        t.h.sortCode = 12;
        IoResult written
            = writeDataFile(path, {records(main, 3), records(t, c.count), dictionary(packModuleData(&root))}, false);
        ASSERT_TRUE(written.ok());
        // The notes travel with the result; no box opens while the file is written.
        const QStringList notes = written.texts();
        // Has to be an ASSERT, as the loop below indexes notes by the expected count.
        ASSERT_EQ(notes.size(), c.messages.size()) << notes.join(" / ").toStdString();
        for (int i = 0; i < c.messages.size(); ++i) EXPECT_TRUE(notes[i].contains(c.messages[i]));

        // Fresh tables, so whatever they hold afterwards came from the file. The first one gets
        // the tag but no version; the version is reported through the fixture instead.
        Table main2(8, tagK), t2(c.structSize);
        // Packing nothing gives an empty dictionary table, which serves as the place the read puts
        // the decrypted bytes.
        RecordListHeader* dict = packModuleData(nullptr);
        ASSERT_TRUE(read({records(main2), records(t2), dictionary(dict)}).ok());
        EXPECT_EQ(version, 0x1A000000);
        EXPECT_EQ(keyed, 1);
        EXPECT_EQ(main2.content(), main.content());
        EXPECT_EQ(main2.h.sortCode, -3);
        EXPECT_EQ(main2.h.sortDirection, 1);
        EXPECT_EQ(t2.h.size, c.count);
        EXPECT_EQ(t2.content(), t.content());
        EXPECT_EQ(t2.h.sortCode, 12);
        EXPECT_EQ(t2.h.sortDirection, 0);
        Dict back = unpackModuleData(dict).toDict();
        EXPECT_EQ(back.value(KEY("Name")).toText(), QStringLiteral("Muster GmbH"));
        EXPECT_EQ(back.value(KEY("Count")).toInt64(), 42);
        EXPECT_NE(back.value(KEY("FileId")).toInt64(), 0) << "a file id is given on packing";
    }
}

TEST_F(DataFileTest, ZeroTableIsStoredAsRunsAndTheDictionaryEncrypted)
{
    Table main(4, tagK, 0x1A000000);
    main.fill(65535, zeros);  // 131070 words: two full runs
    ASSERT_TRUE(writeDataFile(path, {records(main, main.h.size), dictionary(packModuleData(&root))}, false).ok());
    QByteArray file = readAll(path);
    // Header, the coded descriptor, then the table: a head and two escape pairs.
    int64_t descCoded = qFromLittleEndian<int32_t>(file.constData() + 64 + 4);
    // Skips the 64-byte header, the 12-byte head of the first descriptor (mark, coded length, sum)
    // and its coded bytes, to land on the head of the record block.
    const char* block = file.constData() + 64 + 12 + descCoded;
    EXPECT_EQ(qFromLittleEndian<uint32_t>(block), blockHead);
    // Two escape pairs of two 16-bit words each: 262140 bytes of zeros shrink to 8.
    EXPECT_EQ(qFromLittleEndian<int32_t>(block + 4), 8);
    EXPECT_EQ(qFromLittleEndian<uint16_t>(block + 12), escapeWord);
    // A run is stored as the escape word followed by its length xored with wordMask, so the
    // expected value is masked the same way.
    EXPECT_EQ(qFromLittleEndian<uint16_t>(block + 14), uint16_t(65535 ^ wordMask));
    // The dictionary's descriptor is stored raw: DES, a digest and an IV.
    const char* desc = block + 12 + 8;
    BlockDescriptor d = BlockDescriptor::fromBytes(reinterpret_cast<const uint8_t*>(desc));
    EXPECT_EQ(d.recordSize, 1);
    EXPECT_EQ(d.cipherType, cipherDes);
    // DES works on blocks of 8 bytes, so the cipher text has to be a multiple of that.
    EXPECT_EQ(d.cipherLength % 8, 0u);
    // The descriptor takes 1024 bytes and the cipher text follows at once. Ending exactly at the
    // file size shows that nothing is stored after the dictionary.
    EXPECT_EQ(int64_t(desc - file.constData()) + 1024 + d.cipherLength, file.size());
    QByteArray plainDict = testArchive(Value(root), nullptr);
    EXPECT_FALSE(file.contains(QByteArray("Muster GmbH").toHex())) << "nothing of the dictionary in the clear";
    EXPECT_FALSE(file.contains(plainDict.mid(0, 16)));
}

TEST_F(DataFileTest, HeaderLayout)
{
    // Fixes the program's date, so the 16-bit day number at byte 10 can be compared with a known
    // value; 44000 still fits below 65536.
    setToday(qdateOfDayNumber(44000));
    writeStandardFile();
    QByteArray file = readAll(path);
    ASSERT_GE(file.size(), 64);
    const auto* p = reinterpret_cast<const uint8_t*>(file.constData());
    EXPECT_EQ(file.left(4), QByteArray("KvoQ")) << "the tag's first character is its most significant byte";
    EXPECT_EQ(qFromLittleEndian<int32_t>(p + 4), 0x1A000000);
    EXPECT_EQ(qFromLittleEndian<uint16_t>(p + 10), 44000);
    EXPECT_EQ(p[52], 1);
    for (int i : {8, 9, 12, 13, 14, 15, 16, 20, 30, 40, 51, 53, 59}) EXPECT_EQ(p[i], 0) << "byte " << i;
    EXPECT_EQ(qFromLittleEndian<uint32_t>(p + 60), headerChecksum(p));
    uint32_t creator = 0, type = 0;
    hfsCodes(path, creator, type);
    if (creator != 0) {  // where the file system keeps extended attributes
        EXPECT_EQ(creator, creatorTavo);
        EXPECT_EQ(type, tagK);
    }
    DataFileHeader h = DataFileHeader::fromBytes(p);
    // Parsing and writing again must give the same 64 bytes, which shows that the header structure
    // drops no stored field.
    uint8_t again[64];
    h.toBytes(again);
    EXPECT_EQ(std::memcmp(again, p, 64), 0);
}

TEST_F(DataFileTest, RawBlockStartingWithABlockHeadReadsBack)
{
    // Stored raw, such a block begins with bytes that look like a head. The reader would take data
    // for a coded length if the writer did not mark the block in some way.
    for (uint32_t head : {blockHead, oldBlockHead, rawBlockHead}) {
        SCOPED_TRACE(head);
        // Literal words after the head make the coded form too long, so the block goes raw.
        Table main(8, tagK, 0x1A000000), odd(5);
        // The first four bytes are the head in little-endian order, lowest byte first, as a reader
        // would see it; from offset 4 on come the escaped literals.
        main.fill(64, [head](int64_t i) { return i < 4 ? uint8_t(head >> (8 * i)) : literals(i); });
        // One record of 5 bytes: not a multiple of 4, so this block goes raw for another reason
        // than the first table.
        odd.fill(1, [head](int64_t i) { return i < 4 ? uint8_t(head >> (8 * i)) : 7; });
        IoResult written
            = writeDataFile(path, {records(main, 64), records(odd, 1), dictionary(packModuleData(&root))}, false);
        ASSERT_TRUE(written.ok());
        // Filtered, because the 5-byte table brings further notes about its size. One such note
        // per table is what counts here.
        EXPECT_EQ(written.texts().filter("unkomprimiert").size(), 2) << written.texts().join(" / ").toStdString();
        Table main2(8, tagK), odd2(5);
        ASSERT_TRUE(read({records(main2), records(odd2), dictionary(packModuleData(nullptr))}).ok());
        EXPECT_EQ(main2.content(), main.content());
        EXPECT_EQ(odd2.content(), odd.content());
    }
}

TEST_F(DataFileTest, DifferentRecordSizeIsReadAtTheTablesStride)
{
    Table main(8, tagK, 0x1A000000);
    // Bytes 1 to 24 in a row, so each value tells which record and place it came from: the second
    // record holds 9 to 16.
    main.fill(3, [](int64_t i) { return uint8_t(i + 1); });
    ASSERT_TRUE(writeDataFile(path, {records(main, 3), dictionary(packModuleData(&root))}, false).ok());

    Table wider(12, tagK);
    ASSERT_TRUE(read({records(wider), dictionary(packModuleData(nullptr))}).ok());
    ASSERT_EQ(wider.h.size, 3);
    for (int r = 0; r < 3; ++r) {
        // The stored 8 bytes go to the start of each 12-byte record and the last four are zero:
        // the second record reads 9 to 16, then 0, 0, 0, 0. Copying the block in one piece would
        // shift all records after the first.
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(wider.h.bytes()[r * 12 + k], k < 8 ? uint8_t(r * 8 + k + 1) : 0) << r << "/" << k;
    }
    Table narrower(4, tagK);
    ASSERT_TRUE(read({records(narrower), dictionary(packModuleData(nullptr))}).ok());
    // With 4-byte records the rest of each stored record is skipped, not read as further records:
    // the second one starts with 9, not 5, and the count stays 3.
    ASSERT_EQ(narrower.h.size, 3);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(narrower.h.bytes()[r * 4 + k], uint8_t(r * 8 + k + 1));
}

// Builds files the way older versions of the program wrote them.
struct LegacyFile {
    QByteArray bytes;
    DataFileHeader h;

    // The sum is taken over the header's bytes, so the header is written once to compute it and a
    // second time to include it.
    void finishHeader(uint8_t* p)
    {
        h.toBytes(p);
        h.checksum = headerChecksum(p);
        h.toBytes(p);
    }
    // Puts the blocks directly behind the header without padding. The caller decides which are
    // present, in what order and in which form, which is how cut or mixed files are made.
    QByteArray build(const std::vector<QByteArray>& blocks)
    {
        uint8_t head[64];
        finishHeader(head);
        QByteArray out(reinterpret_cast<const char*>(head), 64);
        for (const QByteArray& b : blocks) out += b;
        return out;
    }
};

// The old head has 8 bytes, mark and coded length, and no sum. Lengths are counted in 16-bit
// words, so plain must have an even size; an odd last byte would be dropped.
QByteArray oldHeadBlock(const QByteArray& plain)
{
    // An escape pair takes 4 bytes for a 2-byte word, so twice the plain size leaves room even if
    // each word needed one.
    std::vector<uint8_t> enc(size_t(2 * plain.size() + 16));
    int64_t n = encodeWords(reinterpret_cast<const uint8_t*>(plain.constData()), plain.size() / 2, enc.data(),
                            int64_t(enc.size()));
    QByteArray out(8, '\0');
    qToLittleEndian<uint32_t>(oldBlockHead, out.data());
    qToLittleEndian<int32_t>(int32_t(n), out.data() + 4);
    out.append(reinterpret_cast<const char*>(enc.data()), qsizetype(n));
    return out;
}

// Like mixed, but with a seed that makes the tables of one file differ, so swapped blocks would be
// noticed. For seed 1 the bytes begin 0, 14, 27, 40, 53, 0.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char(i % 5 == 0 ? 0 : (i * 13 + seed) & 0xFF);
    return b;
}

TEST_F(DataFileTest, LegacyFileBefore1601TakesItsTablesFromTheHeader)
{
    LegacyFile lf;
    lf.h.type = tagK;
    lf.h.version = 1500;
    lf.h.keyed = 0;
    // The three numbers are record count, sort code and record size: 3 records of 8 bytes match
    // the 24 bytes of t1 below.
    lf.h.legacy[0] = {3, 4, 8};
    lf.h.legacy[1] = {0, 2, 96};
    lf.h.legacy[2] = {2, -1, 16};
    lf.h.legacy[3] = {1, 0, 6};
    QByteArray t1 = pattern(24, 1), t3 = pattern(32, 3), t4 = pattern(6, 4);
    // Table 1 in the old coded form, table 3 coded, table 4 raw (6 bytes), no descriptors.
    QByteArray coded3;
    {
        Table tmp(16);
        ASSERT_TRUE(compress(&tmp.h, coded3, t3.size(), reinterpret_cast<const uint8_t*>(t3.constData())).ok());
    }
    // Three blocks for four tables: the second has a count of 0 and takes no room in the file.
    writeAll(path, lf.build({oldHeadBlock(t1), coded3, t4}));

    Table a(8, tagK), b(96), c(16), d(6), e(4), f(1);
    e.fill(2, mixed);  // table 5 is not in such files: left as it was
    // A size with no array behind it, set to see that the read brings it back to 0 for a file that
    // has no dictionary.
    f.h.size = 5;
    ASSERT_TRUE(read({records(a), records(b), records(c), records(d), records(e), dictionary(&f.h)}).ok());
    EXPECT_EQ(version, 1500);
    EXPECT_EQ(keyed, 0);
    EXPECT_EQ(a.content(), std::vector<uint8_t>(t1.begin(), t1.end()));
    EXPECT_EQ(a.h.sortCode, 4);
    EXPECT_EQ(b.h.size, 0);
    EXPECT_EQ(b.h.sortCode, 2);
    EXPECT_EQ(c.content(), std::vector<uint8_t>(t3.begin(), t3.end()));
    EXPECT_EQ(c.h.sortCode, -1);
    EXPECT_EQ(d.content(), std::vector<uint8_t>(t4.begin(), t4.end()));
    EXPECT_EQ(e.h.size, 2);
    EXPECT_EQ(f.h.size, 0) << "no dictionary in such a file";
}

TEST_F(DataFileTest, CurrentFileWithOldHeadsAndHeadlessRawBlocksReads)
{
    // Descriptors in the old coded form, records raw: what older writers also produced.
    auto descriptor = [](int32_t count, int32_t size, int16_t sort) {
        // Gives a full 1024-byte descriptor in the old coded form. The ascending flag set here is
        // expected back as the sort direction of the table.
        BlockDescriptor d;
        d.count = count;
        d.recordSize = size;
        d.sortCode = sort;
        d.ascending = 1;
        QByteArray b(1024, '\0');
        d.toBytes(reinterpret_cast<uint8_t*>(b.data()));
        return oldHeadBlock(b);
    };
    LegacyFile lf;
    lf.h.type = tagK;
    lf.h.version = 0x19000000;
    lf.h.keyed = 1;
    QByteArray r1 = pattern(40, 9);
    // The records have no head at all, so their length can only come from the descriptor: 5
    // records of 8 bytes are the 40 bytes of r1. The empty second table consists of its descriptor
    // alone.
    writeAll(path, lf.build({descriptor(5, 8, 7), r1, descriptor(0, 96, 1)}));
    Table a(8, tagK), b(96);
    ASSERT_TRUE(read({records(a), records(b)}).ok());
    EXPECT_EQ(a.content(), std::vector<uint8_t>(r1.begin(), r1.end()));
    EXPECT_EQ(a.h.sortCode, 7);
    EXPECT_EQ(a.h.sortDirection, 1);
    EXPECT_EQ(b.h.size, 0);
}

TEST_F(DataFileTest, OlderNonKeyedFileMayEndAfterAnyTable)
{
    // Unlike version 1500, a file of version 1700 describes its tables in descriptors, here coded
    // by the current compress with its sum.
    auto descriptor = [](int32_t count, int32_t size) {
        BlockDescriptor d;
        d.count = count;
        d.recordSize = size;
        d.sortCode = 3;
        uint8_t b[1024];
        d.toBytes(b);
        QByteArray out;
        Table tmp(size);
        EXPECT_TRUE(compress(&tmp.h, out, 1024, b).ok());
        return out;
    };
    LegacyFile lf;
    lf.h.type = tagK;
    lf.h.version = 1700;
    lf.h.keyed = 0;
    QByteArray r1 = pattern(2 * 1024, 5);
    QByteArray coded;
    {
        Table tmp(1024);
        ASSERT_TRUE(compress(&tmp.h, coded, r1.size(), reinterpret_cast<const uint8_t*>(r1.constData())).ok());
    }
    // Ends cleanly behind the second descriptor. The third table and the dictionary that readInto
    // asks for are not there.
    const QByteArray file = lf.build({descriptor(2, 1024), coded, descriptor(0, 96)});
    writeAll(path, file);
    Table a(1024, tagK), b(96), c(16);
    // Given records and a sort code beforehand, so the zeros expected after the read prove that a
    // table absent from the file is cleared and not left with old data.
    c.fill(4, mixed);
    c.h.sortCode = 9;
    RecordListHeader* dict = packModuleData(nullptr);
    ASSERT_TRUE(readInto(a, b, c, dict).ok()) << "no message either";
    EXPECT_EQ(a.content(), std::vector<uint8_t>(r1.begin(), r1.end()));
    EXPECT_EQ(b.h.sortCode, 3);
    EXPECT_EQ(c.h.size, 0);
    EXPECT_EQ(c.h.sortCode, 0);
    EXPECT_EQ(dict->size, 0);

    // Cut inside a coded table it is damaged all the same: its length reaches beyond the end.
    writeAll(path, file.left(file.size() - 10));
    // The ten bytes removed belong to the last block. Ending between blocks is allowed for this
    // version, ending inside one is not.
    expectFailure(readInto(a, b, c, dict), QStringLiteral("Prüfsummenfehler"));
}

TEST_F(DataFileTest, DiagnosticSwitchReportsBlocksNotMadeOfWholeWords)
{
    // 3 records of 6 bytes make 18, the size named in the diagnostic text below.
    Table main(8, tagK, 0x1A000000), odd(6);
    main.fill(4, mixed);
    odd.fill(3, mixed);
    IoResult written
        = writeDataFile(path, {records(main, 4), records(odd, 3), dictionary(packModuleData(&root))}, false);
    ASSERT_TRUE(written.ok());
    // Shown afterwards; the diagnostic only with the switch "Master".
    prompts.expectMessage();
    prompts.expectMessage();
    showResult(written);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_TRUE(prompts.shown[0].text.contains("kein Vielfaches von 4"));
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("Datei wird unkomprimiert\n\ngespeichert"));
    // The same result is shown a second time. Its three texts take places 2 to 4 in the list, so
    // the diagnostic, second of the three, is at index 3.
    g.master = 1;
    for (int i = 0; i < 3; ++i) prompts.expectMessage();
    showResult(written);
    ASSERT_EQ(prompts.shown.size(), 5u);
    EXPECT_EQ(prompts.shown[3].text, QStringLiteral("compress: Nicht Mod 4\nsize = 18"));

    // A coded block of 6 bytes, as no writer of ours makes it, still reads.
    QByteArray plain = pattern(6, 2);
    std::vector<uint8_t> enc(32);
    int64_t n = encodeWords(reinterpret_cast<const uint8_t*>(plain.constData()), 3, enc.data(), 32);
    QByteArray block(12, '\0');
    qToLittleEndian<uint32_t>(blockHead, block.data());
    qToLittleEndian<int32_t>(int32_t(n), block.data() + 4);
    // The sum covers the 6 plain bytes, not the coded ones, so it can be checked only after
    // decoding.
    qToLittleEndian<uint32_t>(wordSum(reinterpret_cast<const uint8_t*>(plain.constData()), 6), block.data() + 8);
    block.append(reinterpret_cast<const char*>(enc.data()), qsizetype(n));
    LegacyFile lf;
    lf.h.type = tagK;
    lf.h.version = 1500;
    // Version 1500 takes the table from the header, so this one block needs no descriptor.
    lf.h.legacy[0] = {1, 0, 6};
    writeAll(path, lf.build({block}));
    Table back(6, tagK);
    IoResult r = read({records(back)});
    // A note does not make the read fail: the result is ok and still carries the diagnostic text.
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.texts(), QStringList(QStringLiteral("Expand: Nicht Mod 4|unk_size = 6")));
    EXPECT_EQ(back.content(), std::vector<uint8_t>(plain.begin(), plain.end()));
}

TEST_F(DataFileTest, LargeDictionaryDecryptsInChunksAndIsChecked)
{
    // Pieces made small: the digest runs beside the encryption and decryption is spread over threads.
    constexpr int64_t cipherPiece = int64_t(32) << 10;
    // The sizes hold as long as these objects live, so they need names; a temporary would be gone
    // at the end of its own line.
    const Sizes<BlockSizes>::Scope cipherPieces({.cipherPiece = cipherPiece});
    const Sizes<ParallelDecryptSizes>::Scope decryptPieces({.minChunk = cipherPiece / 4, .piece = cipherPiece / 2});
    QString big;
    // About 60000 characters, two bytes each in the archive, well above the 32768 bytes of one
    // piece.
    for (int i = 0; i < 12000; ++i) big += QStringLiteral("%1;").arg(i);
    root.set(KEY("Big"), Value(big));
    Table a(8, tagK, 0x1A000000);
    a.fill(20, mixed);
    RecordListHeader* packed = packModuleData(&root);
    // Guards the purpose of the test: a dictionary that fits into one piece would pass without the
    // paths for several pieces being used.
    ASSERT_GT(packed->size, cipherPiece);
    ASSERT_TRUE(writeDataFile(path, {records(a, 20), dictionary(packed)}, false).ok());
    Table a2(8, tagK);
    RecordListHeader* dict = packModuleData(nullptr);
    ASSERT_TRUE(read({records(a2), dictionary(dict)}).ok());
    EXPECT_EQ(unpackModuleData(dict).toDict().value(KEY("Big")).toText(), big);

    // Unarchived while its digest is still being made: the same dictionary.
    Value beside;
    // The new table must be in place before the read starts, since the callback refers to this
    // variable and unpacks whatever it points to when it runs.
    dict = packModuleData(nullptr);
    ASSERT_TRUE(
        readDataFile(path, {records(a2), dictionary(dict)}, nullptr, [&] { beside = unpackModuleData(dict); }).ok());
    EXPECT_EQ(beside.toDict().value(KEY("Big")).toText(), big);

    QByteArray bad = readAll(path);
    // The first table has only 160 bytes of records, so the middle of the file lies within the
    // encrypted dictionary.
    bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x20);
    writeAll(path, bad);
    expectFailure(read({records(a2), dictionary(packModuleData(nullptr))}), QStringLiteral("Prüfsummenfehler"));
    // Refused just the same when the work beside the digest went through.
    bool ran = false;
    expectFailure(readDataFile(path, {records(a2), dictionary(packModuleData(nullptr))}, nullptr, [&] { ran = true; }),
                  QStringLiteral("Prüfsummenfehler"));
    // The callback can run on data that is refused afterwards. A caller may use what it produced
    // only once the result of the read is ok.
    EXPECT_TRUE(ran);
}

TEST_F(DataFileTest, HeaderRefusals)
{
    writeStandardFile();
    const QByteArray good = readAll(path);
    Table a(8, tagK), b(96), c(16);

    // Wrong tag.
    Table other(8, fourCharCode("QovA"));
    expectFailure(read({records(other), records(b), records(c), dictionary(packModuleData(nullptr))}),
                  QStringLiteral("ist keine Datei dieses Programms oder beschädigt!"));

    // Any changed byte from 8 to 59.
    for (int i = 8; i < 60; ++i) {
        // Bytes 0 to 7 are left out because tag and version have refusals of their own, and from
        // 60 on the sum itself is stored.
        SCOPED_TRACE(i);
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ 0x10);
        writeAll(path, bad);
        expectFailure(readInto(a, b, c, packModuleData(nullptr)), QStringLiteral("Prüfsummenfehler"));
    }

    // A newer version, with a checksum that fits.
    QByteArray newer = good;
    // One step above the 0x1A000000 the tests write. The sum is computed anew in the next line, or
    // the checksum error would come instead of the version message.
    qToLittleEndian<int32_t>(0x1B000000, newer.data() + 4);
    qToLittleEndian<uint32_t>(headerChecksum(reinterpret_cast<const uint8_t*>(newer.constData())), newer.data() + 60);
    writeAll(path, newer);
    expectFailure(readInto(a, b, c, packModuleData(nullptr)), QStringLiteral("wurde von einer neueren Programmversion erstellt"));

    // Shorter than a header.
    writeAll(path, good.left(40));
    expectFailure(readInto(a, b, c, packModuleData(nullptr)), QStringLiteral("kann nicht gelesen werden"));

    // No file at all: no message.
    IoResult missing = readDataFile(path + "x", {records(a), records(b), records(c)});
    // Told by the code alone, so a caller can treat a file that does not exist yet differently
    // from a damaged one.
    EXPECT_EQ(missing.code(), -1);
    EXPECT_TRUE(missing.texts().isEmpty());

    // The refusals in full, as the user reads them.
    Table wrong(8, fourCharCode("QovA"));
    writeAll(path, good);
    EXPECT_EQ(read({records(wrong), records(b), records(c), dictionary(packModuleData(nullptr))}).texts(),
              QStringList(QStringLiteral("„%1“||ist keine Datei dieses Programms oder beschädigt!").arg(path)));
    QByteArray bad = good;
    bad[20] = char(bad[20] ^ 1);
    writeAll(path, bad);
    EXPECT_EQ(readInto(a, b, c, packModuleData(nullptr)).texts(),
              QStringList(QStringLiteral("„%1“||Prüfsummenfehler: die Datei ist beschädigt.").arg(path)));
}

TEST_F(DataFileTest, DamagedOrCutFilesAreRefused)
{
    // Where each block starts: write the same tables one by one.
    Table a(8, tagK, 0x1A000000), b(96), c(16);
    // The same record counts and bytes as in writeStandardFile. If the two drift apart, the sizes
    // measured here no longer point at block borders in the standard file.
    a.fill(5, mixed);
    b.fill(2, mixed);
    c.fill(3, mixed);
    ASSERT_TRUE(writeDataFile(path, {records(a, 5), records(b, 2)}, false).ok());
    const qsizetype afterTable2 = readAll(path).size();
    ASSERT_TRUE(writeDataFile(path, {records(a, 5), records(b, 2), records(c, c.h.size)}, false).ok());
    const qsizetype afterTable3 = readAll(path).size();
    writeStandardFile();
    const QByteArray good = readAll(path);
    Table a2(8, tagK), b2(96), c2(16);

    struct Damage {
        // The bytes are made when the case runs, each time from the untouched file, so damages do
        // not add up.
        const char* name;
        std::function<QByteArray()> make;
        const char* message;
    };
    // The file with one 32-bit field changed.
    auto int32At = [&good](qsizetype at, int32_t v) {
        return [&good, at, v] {
            QByteArray bad = good;
            qToLittleEndian<int32_t>(v, bad.data() + at);
            return bad;
        };
    };
    // Length of the first coded descriptor, needed to find the head of the first record block at
    // 64 + 12 + descCoded; its length field is 4 bytes further on.
    const qsizetype descCoded = qFromLittleEndian<int32_t>(good.constData() + 64 + 4);
    // Offsets count from block borders: afterTable2 is where the third descriptor's head starts,
    // afterTable3 where the raw 1024-byte dictionary descriptor starts, with the cipher length at
    // byte 16 and cipher text behind it. The dictionary may not be missing or cut, and then the
    // answer is the general refusal; wrong bytes within a block give the checksum message.
    const Damage damages[] = {
        {"ends_after_table_2", [&] { return good.left(afterTable2); }, "ist keine Datei dieses Programms oder beschädigt!"},
        {"ends_inside_table_3", [&] { return good.left(afterTable3 - 5); }, "Prüfsummenfehler"},
        {"ends_inside_the_dictionary", [&] { return good.left(good.size() - 3); }, "ist keine Datei dieses Programms oder beschädigt!"},
        {"third_descriptor_changed", [&] {
             QByteArray bad = good;
             bad[afterTable2 + 12 + 1] = char(bad[afterTable2 + 12 + 1] ^ 0x01);
             return bad;
         }, "Prüfsummenfehler"},
        {"record_byte_changed", [&] {
             QByteArray bad = good;
             bad[afterTable3 - 3] = char(bad[afterTable3 - 3] ^ 0x40);
             return bad;
         }, "Prüfsummenfehler"},
        {"encrypted_byte_changed", [&] {
             QByteArray bad = good;
             qsizetype at = afterTable3 + 1024 + 3;
             bad[at] = char(bad[at] ^ 0x01);
             return bad;
         }, "Prüfsummenfehler"},
        {"cipher_length_beyond_the_end", int32At(afterTable3 + 16, 0x7FFFFFF0), "ist keine Datei dieses Programms oder beschädigt!"},
        // A damaged block length is a checksum error, whether it points beyond the end or falls short.
        {"encoded_length_beyond_the_end", int32At(64 + 4, 0x7FFFFFF0), "Prüfsummenfehler"},
        {"encoded_length_negative", int32At(64 + 4, -8), "Prüfsummenfehler"},
        {"encoded_length_too_short", int32At(64 + 4, 2), "Prüfsummenfehler"},
        {"record_block_length_damaged", int32At(64 + 12 + descCoded + 4, 0x10000), "Prüfsummenfehler"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        writeAll(path, d.make());
        expectFailure(readInto(a2, b2, c2, packModuleData(nullptr)), QString::fromUtf8(d.message));
    }
}

TEST_F(DataFileTest, TablesNotAsAFileHoldsThemAreNeitherWrittenNorRead)
{
    // A good file has to be there first, so that a refused write can be shown to leave it alone.
    writeStandardFile();
    const QByteArray good = readAll(path);
    Table a(8, tagK, 0x1A000000), b(96);
    a.fill(2, mixed);
    RecordListHeader* dict = packModuleData(&root);
    struct Case {
        const char* name;
        std::vector<DataFileSlot> tables;
    };
    // The last case is six tables and the dictionary, seven slots in all. The others break one
    // rule each: at least one slot, a header for each slot, the dictionary at the end.
    const Case cases[] = {
        {"none", {}},
        {"a_table_without_its_header", {records(a), records(nullptr), dictionary(dict)}},
        {"the_dictionary_before_a_table", {records(a), dictionary(dict), records(b)}},
        {"seven_tables", {records(a), records(b), records(b), records(b), records(b), records(b), dictionary(dict)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A caller's fault: said in the protocol only, and the file stays as it was.
        const IoResult written = writeDataFile(path, c.tables, true);
        EXPECT_EQ(written.code(), -1);
        EXPECT_TRUE(written.texts().isEmpty());
        EXPECT_EQ(written.logLines().size(), 1);
        EXPECT_EQ(readAll(path), good);
        // A backup was asked for, yet none may appear: the slots have to be checked before the
        // previous file is touched.
        EXPECT_FALSE(QFile::exists(path + ".old"));
        const IoResult read = readDataFile(path, c.tables);
        EXPECT_EQ(read.code(), -1);
        EXPECT_TRUE(read.texts().isEmpty());
        // Still the 2 records of 8 bytes filled in above, although the file on disk holds 5 for
        // this table.
        EXPECT_EQ(a.content().size(), 16u) << "nothing read into a table";
        DataFileSnapshot snapshot;
        EXPECT_EQ(snapshot.take(c.tables).code(), -1);
        // A snapshot that could not be taken must refuse to write as well, even if the caller
        // ignored the first result.
        EXPECT_EQ(snapshot.write(path, true).code(), -1);
        EXPECT_EQ(readAll(path), good);
    }
}

TEST_F(DataFileTest, HugeCountsAreRefusedBeforeAnythingIsAllocated)
{
    struct Counts {
        int32_t count, size;
    };
    // In turn: about 2 TB of records, a negative count, a record size of 0, and 96 MB. None can be
    // met by the 64 bytes that follow the descriptor, so comparing with the rest of the file is
    // enough to refuse them.
    for (Counts c : {Counts{0x7FFFFFFF, 1024}, Counts{-5, 8}, Counts{3, 0}, Counts{1 << 20, 96}}) {
        SCOPED_TRACE(c.count);
        BlockDescriptor d;
        d.count = c.count;
        d.recordSize = c.size;
        uint8_t db[1024];
        d.toBytes(db);
        QByteArray block;
        Table tmp(8);
        ASSERT_TRUE(compress(&tmp.h, block, 1024, db).ok());
        LegacyFile lf;
        lf.h.type = tagK;
        lf.h.version = 0x1A000000;
        writeAll(path, lf.build({block, QByteArray(64, '\x01')}));
        Table a(8, tagK);
        expectFailure(read({records(a)}), QStringLiteral("ist keine Datei dieses Programms oder beschädigt!"));
        // Still null, so no array was made for the count the file claimed.
        EXPECT_EQ(a.holder, nullptr);
    }
}

TEST_F(DataFileTest, FailedWriteKeepsThePreviousFile)
{
    writeStandardFile();
    const QByteArray first = readAll(path);

    // A failing disk: the old file stays as it was.
    Table a(8, tagK, 0x1A000000);
    // Nine zero records differ from the five of the standard file, so a write that went through by
    // mistake would change the bytes compared below.
    a.fill(9, zeros);
    setAtomicWriteFailureForTest(true);
    expectFailure(writeDataFile(path, {records(a, 9), dictionary(packModuleData(&root))}, true),
                  QStringLiteral("kann nicht gespeichert werden:|Ein-/Ausgabefehler."));
    setAtomicWriteFailureForTest(false);
    EXPECT_EQ(readAll(path), first);

    // A dictionary that cannot be archived: the message, and no file with an empty dictionary.
    setRootArchiveCodec({failingArchive, testUnarchive});
    IoResult packed;
    RecordListHeader* dict = packModuleData(&root, true, &packed);
    expectFailure(packed, QStringLiteral("Die Daten können nicht archiviert werden"));
    EXPECT_TRUE(packed.logLines().join(' ').contains("zu tief verschachtelt"));
    // Packing failed, but still returned something that can be passed on. Writing has to refuse
    // it, or a caller that overlooks the packing result would replace good data with an empty
    // dictionary.
    EXPECT_LT(writeDataFile(path, {records(a, 9), dictionary(dict)}, true).code(), 0);
    EXPECT_EQ(readAll(path), first);
    // Covers the failed disk write above too, as both attempts asked for a backup.
    EXPECT_FALSE(QFile::exists(path + ".old"));
    // The working codec must be back before the next packing, which is meant to succeed.
    setRootArchiveCodec({testArchive, testUnarchive});

    // A good write with backup keeps the previous file as ".old".
    ASSERT_TRUE(writeDataFile(path, {records(a, 9), dictionary(packModuleData(&root))}, true).ok());
    EXPECT_EQ(readAll(path + ".old"), first);
    EXPECT_NE(readAll(path), first);
}

TEST_F(DataFileTest, FileIdIsKeptWhenPresent)
{
    root.set(KEY("FileId"), Value(1234));
    RecordListHeader* t = packModuleData(&root);
    EXPECT_EQ(unpackModuleData(t).toDict().value(KEY("FileId")).toInt64(), 1234);
    // The dictionary is a table of single bytes, so its size is the length of the archive in
    // bytes.
    EXPECT_EQ(t->struct_size, 1);
    EXPECT_EQ(t->encrypt, 1);
    EXPECT_EQ(packModuleData(nullptr)->size, 0);
}

TEST_F(DataFileTest, KeyedArchiveOfTheRootDictionaryRoundTrips)
{
    // Takes out the test codec, so packing and unpacking use the program's own archive, with
    // nested arrays and numbers that testArchive cannot carry.
    setRootArchiveCodec({nullptr, nullptr});
    Array persons;
    for (int i = 0; i < 50; ++i) {
        Dict p;
        p.set(KEY("Name"), Value(QStringLiteral("Kunde %1 äöü").arg(i)));
        p.set(KEY("Nummer"), Value(10000 + i));
        p.set(KEY("Umsatz"), Value(i * 1.25));
        persons.append(Value(p));
    }
    root.set(KEY("PersonArray"), Value(persons));
    Table a(96, tagK, 0x1A000000);
    ASSERT_TRUE(writeDataFile(path, {records(a), dictionary(packModuleData(&root))}, false).ok());
    Table a2(96, tagK);
    RecordListHeader* dict = packModuleData(nullptr);
    ASSERT_TRUE(read({records(a2), dictionary(dict)}).ok());
    QString error;
    Value back = unpackModuleData(dict, &error);
    // Stops here with the reason if the archive could not be read, before the value is used as a
    // dictionary.
    ASSERT_TRUE(back.isDict()) << error.toStdString();
    Array persons2 = back.toDict().value(KEY("PersonArray")).toArray();
    ASSERT_EQ(persons2.size(), 50);
    EXPECT_EQ(persons2.at(7).toDict().value(KEY("Name")).toText(), QStringLiteral("Kunde 7 äöü"));
    // The type is checked as well as the presence of the entry: a 32-bit number must not come back
    // wider, as it would with the test codec.
    EXPECT_EQ(persons2.at(49).toDict().value(KEY("Nummer")).type(), ValueType::Int32);
    EXPECT_EQ(back.toDict().value(KEY("Name")).toText(), QStringLiteral("Muster GmbH"));
}

} // namespace
