#pragma once
#include "core/files/IoResult.h"
#include "core/tables/RecordListHeader.h"

#include <QString>
#include <cstdint>
#include <functional>

// The container of the four module data files: a 64-byte header and one block
// per table; the last table given is the module's packed root dictionary.
// Neither the writer nor the reader opens a box: the caller shows the result
// once the file is written or read.

// Writes the tables to path: tables 1 and 2 with the counts given, tables 3 to
// 6 (each may be null) with their own size. The previous file is kept when
// anything fails, and with makeBackup it is kept as "<path>.old" as well.
IoResult writeDataFile(const QString& path, RecordListHeader* t1, int64_t count1, RecordListHeader* t2,
                       int64_t count2, RecordListHeader* t3, RecordListHeader* t4, RecordListHeader* t5,
                       RecordListHeader* t6, bool makeBackup);

// The tables of one data file taken at one moment and owned, so that another
// thread can write them while the records go on changing. take() runs where
// the records live: it copies the record arrays and makes the dictionary's
// bytes (the last table given, the pack table), which move into the snapshot
// and leave that table empty. write() may run on any thread, reads nothing
// but the snapshot and writes as writeDataFile does.
class DataFileSnapshot {
public:
    DataFileSnapshot() = default;
    DataFileSnapshot(const DataFileSnapshot&) = delete;
    DataFileSnapshot& operator=(const DataFileSnapshot&) = delete;
    ~DataFileSnapshot();

    IoResult take(RecordListHeader* t1, int64_t count1, RecordListHeader* t2, int64_t count2, RecordListHeader* t3,
                  RecordListHeader* t4, RecordListHeader* t5, RecordListHeader* t6);
    IoResult write(const QString& path, bool makeBackup);
    // The bytes copied of the record arrays.
    size_t copiedBytes() const { return bytes_; }

private:
    struct Table {
        RecordListHeader header;  // a copy whose holder is data
        void* data = nullptr;
        int64_t count = 0;
        bool present = false;
    };
    Table tables_[6];
    uint16_t day_ = 0;
    size_t bytes_ = 0;
};

// What a read found besides the tables.
struct DataFileInfo {
    int64_t version = 0;          // the file's version word
    uint8_t keyed = 0;            // its dictionary was written by the keyed archiver
    int64_t storedCount[6] = {};  // records the file holds per table (also where they were skipped)
};

// Reads the tables the writer of the file was given, in the same order (null
// tables are skipped). A missing file fails without a message; a wrong,
// damaged, cut-off or newer file is refused with its message, and the tables
// are then to be discarded. Only a file of the non-keyed era may end after any
// whole table: its later tables then stay empty.
// whileChecking (when given) runs once every table is read, while the digest
// of the last one may still be made beside it (info is filled by then): what
// it makes of that table is to be used only when the read succeeds.
IoResult readDataFile(const QString& path, RecordListHeader* t1, RecordListHeader* t2, RecordListHeader* t3,
                      RecordListHeader* t4, RecordListHeader* t5, RecordListHeader* t6, DataFileInfo* info = nullptr,
                      const std::function<void()>& whileChecking = {});
