#include "core/container/DataFile.h"

#include "core/state/Globals.h"
#include "core/container/BlockIO.h"
#include "core/container/PackModuleData.h"
#include "core/container/PackProgress.h"
#include "core/container/ContainerFormat.h"
#include "core/container/DataFileHeader.h"
#include "core/container/Md5Follower.h"
#include "core/container/ReadAhead.h"
#include "core/files/AtomicWrite.h"
#include "core/files/HfsCodes.h"
#include "core/files/LargePages.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/DayNumbers.h"

#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

using namespace containerformat;

namespace {
IoResult cantBeRead(const QString& path)
{
    return IoResult::failure(fmt(loc(QStringLiteral("\"%@\"||can't be read")), displayPath(path)));
}

// Tables as a data file holds them: one to six, each with its header,
// the dictionary only as the last.
IoResult checkSlots(std::span<const DataFileSlot> tables, const char* who)
{
    bool fits = !tables.empty() && tables.size() <= maxTables;
    for (size_t i = 0; fits && i < tables.size(); ++i)
        fits = tables[i].header && (tables[i].kind != packedDictionaryKind || i + 1 == tables.size());
    if (fits) return IoResult();
    return IoResult::failure(QString()).log(
        fmt(QStringLiteral("%@: %ld tables, not as a data file holds them"), who, int64_t(tables.size())));
}

bool isDictionary(const DataFileSlot& slot) { return slot.kind == packedDictionaryKind; }

// The packing that still makes the slot's bytes, or null.
PackedRoot* pendingPack(const DataFileSlot& slot)
{
    PackedRoot* p = slot.pack ? slot.pack : sharedPackedRoot(slot.header);
    return p && p->pending() ? p : nullptr;
}

IoResult writeContainer(const QString& path, std::span<const DataFileSlot> tables, uint16_t day, bool makeBackup)
{
    IoResult result = checkSlots(tables, "writeDataFile");
    if (!result.ok()) return result;
    RecordListHeader* const t1 = tables.front().header;
    const size_t last = tables.size() - 1;
    // The dictionary is written whole; its size may still change when it is packed below.
    int64_t counts[maxTables] = {};
    for (size_t i = 0; i < tables.size(); ++i)
        counts[i] = isDictionary(tables[i]) ? tables[i].header->size : tables[i].count;
    RecordListHeader* const dictionary = isDictionary(tables[last]) ? tables[last].header : nullptr;

    // A root dictionary that could not be packed must not replace the file's.
    if (dictionary && dictionary->encrypt && counts[last] <= 0)
        return result.fail(QString()).log(
            fmt(QStringLiteral("writeDataFile: \"%@\" not written, its dictionary is empty"), path));

    DataFileHeader h;
    h.type = t1->type;
    h.version = int32_t(t1->version);
    h.day = day;
    h.keyed = 1;  // the program always writes the keyed archive
    uint8_t head[headerBytes];
    h.toBytes(head);
    h.checksum = headerChecksum(head);
    h.toBytes(head);

    // The plain tables are coded in memory; an encrypted one goes to the file
    // as it is encrypted, and a dictionary still to be packed as it is packed.
    // Decided here, before a writer thread starts: the packing below ends the
    // pending state on this thread while the writer runs.
    bool stillPacked[maxTables] = {};
    for (size_t i = 0; i < tables.size(); ++i) stillPacked[i] = pendingPack(tables[i]) != nullptr;
    auto writeTables = [&](PackProgress* progress) {
        return writeFileAtomically(
            path,
            [&](AtomicWriteSink& sink) {
                IoResult r;
                QByteArray pending;
                try {
                    pending.append(reinterpret_cast<const char*>(head), headerBytes);
                } catch (const std::bad_alloc&) {
                    return r.fail(QString()).log(QStringLiteral("Malloc Error"));
                }
                for (size_t i = 0; i < tables.size() && r.ok(); ++i) {
                    RecordListHeader* const t = tables[i].header;
                    if (!t->encrypt) {
                        r.add(save_block(pending, t, counts[i]));
                        continue;
                    }
                    if (!sink.write(pending.constData(), size_t(pending.size()))) return r;
                    pending.clear();
                    r.add(saveEncryptedBlock(sink, t, counts[i], stillPacked[i] ? progress : nullptr));
                }
                if (r.ok()) sink.write(pending.constData(), size_t(pending.size()));
                return r;
            },
            makeBackup);
    };
    PackedRoot* const dictionaryPack = dictionary ? pendingPack(tables[last]) : nullptr;
    if (dictionary && dictionary->encrypt && dictionaryPack) {
        // This thread makes the archive's bytes; a writer follows them with the cipher.
        PackProgress progress;
        IoResult written, packed;
        bool streamed = false;
        {
            std::jthread writer;
            try {
                writer = std::jthread([&] { written = writeTables(&progress); });
                streamed = true;
            } catch (const std::system_error&) {
            }
            if (streamed) {
                packed = dictionaryPack->complete([&progress](int64_t n) { progress.advance(n); });
                if (!packed.ok()) progress.abandon();
            }
        }  // the writer is joined here
        if (streamed && packed.ok()) {
            result.add(written);
            if (result.ok()) setHfsCodes(path, creatorTavo, t1->type);
            return result;
        }
        // Without a thread, or when the dictionary changed since it was measured: packed whole first.
        result.add(dictionaryPack->complete({}, streamed));
        if (!result.ok()) return result;
        counts[last] = dictionary->size;
    }
    result.add(writeTables(nullptr));
    if (result.ok()) setHfsCodes(path, creatorTavo, t1->type);
    return result;
}
} // namespace

IoResult writeDataFile(const QString& path, std::span<const DataFileSlot> tables, bool makeBackup)
{
    return writeContainer(path, tables, todayDayNumber(), makeBackup);
}

IoResult writeDataFile(const QString& path, std::span<const DataFileSlot> tables, uint16_t day, bool makeBackup)
{
    return writeContainer(path, tables, day, makeBackup);
}

DataFileSnapshot::~DataFileSnapshot()
{
    for (Table& t : tables_) std::free(t.data);
}

IoResult DataFileSnapshot::take(std::span<const DataFileSlot> tables)
{
    IoResult result = checkSlots(tables, "DataFileSnapshot");
    if (!result.ok()) return result;
    const size_t last = tables.size() - 1;
    if (last == 0 || !isDictionary(tables[last]))
        return result.fail(QString()).log(QStringLiteral("DataFileSnapshot: no tables"));
    RecordListHeader* const dictionary = tables[last].header;
    int64_t counts[maxTables] = {};
    for (size_t i = 0; i < last; ++i) counts[i] = tables[i].count;
    counts[last] = dictionary->size;
    // The dictionary's bytes are made now, so that nothing is read from the live records later.
    if (PackedRoot* pack = pendingPack(tables[last])) {
        IoResult packed = pack->complete();
        // It changed since it was measured (a window was repainted in between): measured again.
        if (!packed.ok()) packed = pack->complete({}, true);
        if (!packed.ok()) return result.add(packed);
        counts[last] = dictionary->size;
    }
    if (dictionary->encrypt && counts[last] <= 0)
        return result.fail(QString()).log(
            QStringLiteral("DataFileSnapshot: the dictionary is empty"));
    day_ = todayDayNumber();
    for (size_t i = 0; i <= last; ++i) {
        RecordListHeader* const given = tables[i].header;
        Table& t = tables_[i];
        t.header = *given;
        t.header.setHolder(&t.data);
        if (i == last) {
            // The packed bytes are the pack table's scratch: they move here instead of being copied.
            t.data = given->bytes();
            if (given->dataHolder) *given->dataHolder = nullptr;
            given->size = 0;
            given->capacity = 0;
        } else if (counts[i] > 0) {
            if (counts[i] > given->size || !given->bytes())
                return result.fail(QString()).log(
                    fmt(QStringLiteral("DataFileSnapshot: %ld of %ld records"), counts[i], given->size));
            const size_t n = size_t(counts[i] * given->struct_size);
            t.data = std::malloc(n);
            if (!t.data) return result.fail(QString()).log(QStringLiteral("Malloc Error"));
            std::memcpy(t.data, given->bytes(), n);
            bytes_ += n;
        }
        t.header.size = counts[i];
        t.header.capacity = counts[i];
        slots_[i] = {tables[i].kind, &t.header, counts[i]};
    }
    count_ = tables.size();
    return result;
}

IoResult DataFileSnapshot::write(const QString& path, bool makeBackup)
{
    return writeContainer(path, std::span<const DataFileSlot>(slots_, count_), day_, makeBackup);
}

namespace {
// The header and the tables from the file's bytes at the cursor. With pending,
// the dictionary's digest may still be made when this returns.
IoResult readTables(DataFileCursor& cursor, const uint8_t* data, std::span<const DataFileSlot> tables,
                    DataFileInfo& found, PendingDigest* pending)
{
    const QString& path = cursor.path();
    if (cursor.remaining() < headerBytes || !cursor.arrived(headerBytes)) return cantBeRead(path);
    DataFileHeader h = DataFileHeader::fromBytes(data);
    cursor.skip(headerBytes);

    RecordListHeader* const t1 = tables.front().header;
    if (h.type != t1->type) return damagedFile(path);
    // The version word names the data format, so it is held against the data version.
    if (int64_t(h.version) > g.dataVersion) {
        return IoResult::failure(fmt(loc(QStringLiteral("\"%@\"||was build by a newer program-version")),
                                     displayPath(path)))
            .log(fmt(QStringLiteral("header.version=%lX dat_vers=%lX header.type=%lX w1->type=%lX"),
                     int64_t(uint32_t(h.version)), g.dataVersion, int64_t(h.type), int64_t(t1->type)));
    }
    if (headerChecksum(data) != h.checksum) return checksumError(path);
    found.version = h.version;
    found.keyed = h.keyed;

    // Writers of the keyed era always write every table and the dictionary.
    cursor.setEndBeforeTableAllowed(h.keyed == 0);
    const int64_t version = h.version;
    IoResult result;
    for (size_t i = 0; i < tables.size(); ++i) {
        // Files before 1601 hold four tables and no dictionary block of that kind.
        if (i == 4 && version < firstDescriptorVersion) continue;
        const LegacyTableEntry legacy = i < size_t(legacyEntries) ? h.legacy[i] : LegacyTableEntry{};
        result.add(readBlock(cursor, tables[i].header, legacy, version, &found.storedCount[i],
                             isDictionary(tables[i]) ? pending : nullptr));
        if (!result.ok()) return result;
    }
    return result;
}
} // namespace

namespace {
// The file's memory goes back once both the digest and the caller are done with it.
class GiveBackWhenDone {
public:
    GiveBackWhenDone(ReadAhead& file, const std::function<void()>& givenBack) : file_(file), givenBack_(givenBack) {}
    void oneDone()
    {
        bool last = false;
        {
            std::lock_guard lock(m_);
            last = --left_ == 0;
        }
        if (!last) return;
        file_.giveBack();
        if (givenBack_) givenBack_();
    }

private:
    ReadAhead& file_;
    const std::function<void()>& givenBack_;
    std::mutex m_;
    int left_ = 2;
};

IoResult readFile(const QString& path, std::span<const DataFileSlot> tables, DataFileInfo* info,
                  const std::function<void(const BytesUsed&)>& whileChecking, const std::function<void()>& givenBack)
{
    DataFileInfo found;
    if (info) *info = found;
    if (IoResult given = checkSlots(tables, "readDataFile"); !given.ok()) return given;
    QFileInfo fi(path);
    if (!fi.exists() || fi.isDir()) return IoResult::failure(QString());
    ReadAhead file;
    switch (file.start(path)) {
    case ReadAhead::Opened::Ok: break;
    case ReadAhead::Opened::CannotOpen: return cantBeRead(path);
    case ReadAhead::Opened::NoMemory: return IoResult::failure(QString()).log(QStringLiteral("Malloc Error"));
    }
    GiveBackWhenDone release(file, givenBack);  // before pending, whose digest thread may still call it
    PendingDigest pending;
    PendingDigest* const beside = whileChecking ? &pending : nullptr;
    // With whileChecking the dictionary is decrypted in the file's bytes and
    // borrows them: it is emptied before they go, whatever the outcome.
    struct GiveBack {
        PendingDigest& pending;
        ~GiveBack() { pending.release(); }
    } giveBack{pending};
    // The tables are read while the file still arrives, the dictionary decrypted piece by piece behind the read.
    IoResult result;
    {
        DataFileCursor cursor(file.data(), file.size(), path, &file);
        if (beside) cursor.allowInPlace(file.writableData());
        result = readTables(cursor, file.data(), tables, found, beside);
    }
    const int64_t got = file.finish();
    if (got < file.size()) {
        // The file was cut short or could not be read to its end while it was
        // read: judged on the bytes that came, as a file that short.
        pending.release();
        pending.follower.reset();
        found = DataFileInfo();
        DataFileCursor cursor(file.data(), got, path);
        if (beside) cursor.allowInPlace(file.writableData());
        result = readTables(cursor, file.data(), tables, found, beside);
    }
    if (!result.ok()) return result;
    if (whileChecking) {
        // The dictionary's digest is made beside this; a wrong one still refuses the whole file.
        if (info) *info = found;
        bool used = false;
        const BytesUsed bytesUsed = [&] {
            if (std::exchange(used, true)) return;
            pending.release();
            release.oneDone();
        };
        pending.whenDigested([&release] { release.oneDone(); });
        whileChecking(bytesUsed);
        if (!pending.matches()) {
            if (info) *info = DataFileInfo();
            return checksumError(path);
        }
    }
    if (info) *info = found;
    return result;
}
} // namespace

IoResult readDataFile(const QString& path, std::span<const DataFileSlot> tables, DataFileInfo* info,
                      const std::function<void()>& whileChecking)
{
    if (!whileChecking) return readFile(path, tables, info, {}, {});
    return readFile(path, tables, info, [&whileChecking](const BytesUsed&) { whileChecking(); }, {});
}

IoResult readDataFileGivingBack(const QString& path, std::span<const DataFileSlot> tables, DataFileInfo* info,
                                const std::function<void(const BytesUsed& bytesUsed)>& whileChecking,
                                const std::function<void()>& givenBack)
{
    return readFile(path, tables, info, whileChecking, givenBack);
}
