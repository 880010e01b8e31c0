#pragma once
#include "core/container/DataFileCursor.h"
#include "core/container/DataFileHeader.h"
#include "core/tables/RecordListHeader.h"

#include <QByteArray>
#include <cstdint>

// The block layer of the data files: one table is a descriptor and its records,
// coded by the word coder, or stored raw, or encrypted.

// Appends one table to the file's bytes. 0, or -1 after the failure was reported.
int save_block(QByteArray& file, RecordListHeader* table, int64_t count);

// Appends size bytes as one block: encoded, or raw when they cannot be encoded
// (encrypted tables are always raw). 0, or 1 when memory ran out.
int compress(const RecordListHeader* table, QByteArray& file, int64_t size, const uint8_t* bytes);

// Reads one block of exactly size plain bytes into destination. 0, or 1 after
// the failure was reported.
int Expand(DataFileCursor& file, int64_t size, uint8_t* destination);

// Whether the block at the cursor can hold size plain bytes (checked before
// anything is allocated for it).
bool blockCanHold(const DataFileCursor& file, int64_t size);

// Reads one table into its header: from the descriptor, or in files before
// version 1601 from the header's legacy entry. 0, or -1 after the failure was
// reported. A table without holder has its records read and dropped. Where the
// cursor allows it, a file that ends before the table leaves it empty (success).
int readBlock(DataFileCursor& file, RecordListHeader* table, const LegacyTableEntry& legacy,
              int64_t fileVersion);

// The texts of the block layer's refusals.
void showDamagedFile(const QString& path);
void showChecksumError(const QString& path);
