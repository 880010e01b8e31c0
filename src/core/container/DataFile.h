#pragma once
#include "core/tables/RecordListHeader.h"

#include <QString>
#include <cstdint>

// The container of the four module data files: a 64-byte header and one block
// per table; the last table given is the module's packed root dictionary.

// Writes the tables to path: tables 1 and 2 with the counts given, tables 3 to
// 6 (each may be null) with their own size. The previous file is kept when
// anything fails, and with makeBackup it is kept as "<path>.old" as well.
// 0, or negative after the failure was reported.
int writeDataFile(const QString& path, RecordListHeader* t1, int64_t count1, RecordListHeader* t2, int64_t count2,
                  RecordListHeader* t3, RecordListHeader* t4, RecordListHeader* t5, RecordListHeader* t6,
                  bool makeBackup);

// Reads the tables the writer of the file was given, in the same order (null
// tables are skipped). A missing file gives -1 without a message; a wrong,
// damaged, cut-off or newer file is refused with its message (-1), and the
// tables are then to be discarded. Only a file of the non-keyed era may end
// after any whole table: its later tables then stay empty. outVersion receives the file's version word,
// outKeyed whether its dictionary was written by the keyed archiver.
int readDataFile(const QString& path, RecordListHeader* t1, RecordListHeader* t2, RecordListHeader* t3,
                 RecordListHeader* t4, RecordListHeader* t5, RecordListHeader* t6, int64_t* outVersion,
                 uint8_t* outKeyed);
