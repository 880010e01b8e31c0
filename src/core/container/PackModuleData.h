#pragma once
#include "core/files/IoResult.h"
#include "core/tables/RecordListHeader.h"
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>

// How a module's root dictionary becomes the bytes of its data file's last
// table and back (the keyed archive; tests may install their own).
struct RootArchiveCodec {
    QByteArray (*archive)(const Value& root, QString* why);  // empty on failure, why says what failed
    Value (*unarchive)(const QByteArray& bytes, QString* error);
};
void setRootArchiveCodec(const RootArchiveCodec& codec);  // {nullptr, nullptr}: the keyed archive
const RootArchiveCodec& rootArchiveCodec();

// The one table of packed root dictionaries (record size 1, encrypted). With a
// dictionary: gives it a "FileId" when it has none, archives it and holds the
// bytes until the next call. When archiving fails the table is left empty,
// which writeDataFile refuses to write, and result (when given) receives the
// message; without it the failure goes to the protocol. With null: an empty
// table to read into.
// giveFileId false keeps a dictionary without one (the installation's default files).
RecordListHeader* packModuleData(const Dict* root, bool giveFileId = true, IoResult* result = nullptr);

// The root dictionary of a table read by readDataFile; null and the reason in
// error when the bytes are not an archive of a dictionary.
Value unpackModuleData(const RecordListHeader* table, QString* error = nullptr);
