#pragma once
#include "core/container/ContainerFormat.h"
#include "core/files/IoResult.h"
#include "core/tables/ListKind.h"
#include "core/tables/RecordListHeader.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

class PackedRoot;

// The container of the four module data files: a 64-byte header and one block
// per table (layout in ContainerFormat.h). Neither the writer nor the reader
// opens a box: the caller shows the result once the file is written or read.

// The kind of the slot that holds a module's packed root dictionary; every
// other slot names the list (ListKind) whose records it holds.
inline constexpr ListKind packedDictionaryKind = ListKind(-1);

// One table of a data file, named by its kind. A file holds the tables it was
// written with, in their order (the first gives the header's tag and version;
// the packed root dictionary, where there is one, comes last), and is read with
// slots of the same tables in the same order. Each table's place decides how
// older files store it: tables 1 to 4 may take their form from the header,
// table 5 is missing from files before version 1601.
struct DataFileSlot {
    ListKind kind = packedDictionaryKind;
    RecordListHeader* header = nullptr;
    int64_t count = 0;  // the records written; the dictionary is written whole, and reading ignores it
    // Writing: the dictionary's own PackedRoot, when its table is one (else packModuleData's is asked).
    PackedRoot* pack = nullptr;
};

// Writes the tables to path. The previous file is kept when anything fails,
// and with makeBackup it is kept as "<path>.old" as well.
IoResult writeDataFile(const QString& path, std::span<const DataFileSlot> tables, bool makeBackup);
inline IoResult writeDataFile(const QString& path, std::initializer_list<DataFileSlot> tables, bool makeBackup)
{
    return writeDataFile(path, std::span<const DataFileSlot>(tables.begin(), tables.size()), makeBackup);
}

// The same with the day the header carries given, taken where the clock may be asked.
IoResult writeDataFile(const QString& path, std::span<const DataFileSlot> tables, uint16_t day, bool makeBackup);

// The tables of one data file taken at one moment and owned, so that another
// thread can write them while the records go on changing. take() runs where
// the records live: it copies the record arrays and makes the dictionary's
// bytes (the pack table), which move into the snapshot and leave that table
// empty. write() may run on any thread, reads nothing but the snapshot and
// writes as writeDataFile does.
class DataFileSnapshot {
public:
    DataFileSnapshot() = default;
    DataFileSnapshot(const DataFileSnapshot&) = delete;
    DataFileSnapshot& operator=(const DataFileSnapshot&) = delete;
    ~DataFileSnapshot();

    IoResult take(std::span<const DataFileSlot> tables);
    IoResult write(const QString& path, bool makeBackup);
    // The bytes copied of the record arrays.
    size_t copiedBytes() const { return bytes_; }

private:
    struct Table {
        RecordListHeader header;  // a copy whose holder is data
        void* data = nullptr;
    };
    Table tables_[containerformat::maxTables];
    DataFileSlot slots_[containerformat::maxTables];  // over the copies
    size_t count_ = 0;
    uint16_t day_ = 0;
    size_t bytes_ = 0;
};

// What a read found besides the tables.
struct DataFileInfo {
    int64_t version = 0;          // the file's version word
    uint8_t keyed = 0;            // its dictionary was written by the keyed archiver
    // Records the file holds per table, by slot (also where they were skipped).
    int64_t storedCount[containerformat::maxTables] = {};
};

// Reads the tables, given as the file was written with them.
// A missing file fails without a message; a wrong, damaged, cut-off or newer
// file is refused with its message, and the tables are then to be discarded.
// Only a file of the non-keyed era may end after any whole table: its later
// tables then stay empty.
// whileChecking (when given) runs once every table is read, while the digest
// of the dictionary may still be made beside it (info is filled by then): what
// it makes of that table is to be used only when the read succeeds.
IoResult readDataFile(const QString& path, std::span<const DataFileSlot> tables, DataFileInfo* info = nullptr,
                      const std::function<void()>& whileChecking = {});
inline IoResult readDataFile(const QString& path, std::initializer_list<DataFileSlot> tables,
                             DataFileInfo* info = nullptr, const std::function<void()>& whileChecking = {})
{
    return readDataFile(path, std::span<const DataFileSlot>(tables.begin(), tables.size()), info, whileChecking);
}
// The same, where whileChecking may give the dictionary's bytes up while it
// goes on: once it calls bytesUsed it reads nothing more of the dictionary's
// table (one that borrowed the file's bytes is emptied), and the file's memory
// goes back as soon as the digest is made too, so that what whileChecking
// makes next does not come on top of it. givenBack hears, once, on whichever
// thread gave it, that the file's memory has gone back then.
using BytesUsed = std::function<void()>;
IoResult readDataFileGivingBack(const QString& path, std::span<const DataFileSlot> tables, DataFileInfo* info,
                                const std::function<void(const BytesUsed& bytesUsed)>& whileChecking,
                                const std::function<void()>& givenBack = {});
