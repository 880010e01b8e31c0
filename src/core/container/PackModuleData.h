#pragma once
#include "core/files/IoResult.h"
#include "core/tables/RecordListHeader.h"
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class KeyedArchivePlan;

// How a module's root dictionary becomes the bytes of its data file's last
// table and back (the keyed archive; tests may install their own).
struct RootArchiveCodec {
    QByteArray (*archive)(const Value& root, QString* why);  // empty on failure, why says what failed
    Value (*unarchive)(const QByteArray& bytes, QString* error);
};
void setRootArchiveCodec(const RootArchiveCodec& codec);  // {nullptr, nullptr}: the keyed archive
const RootArchiveCodec& rootArchiveCodec();

// A packed root dictionary of its own: the table (record size 1, encrypted)
// and, with the keyed archive, the plan of the bytes still to be made. Each
// write that packs one has its own, so that files can be packed side by side
// on threads of their own (each reading only its own dictionary).
class PackedRoot {
public:
    PackedRoot();
    ~PackedRoot();
    PackedRoot(const PackedRoot&) = delete;
    PackedRoot& operator=(const PackedRoot&) = delete;

    // As packModuleData, into this table.
    RecordListHeader* pack(const Dict* root, bool giveFileId = true, IoResult* result = nullptr);
    RecordListHeader* table() { return &table_; }
    // Whether the table's bytes are still to be made.
    bool pending() const { return !root_.isNull(); }
    // As completePack.
    IoResult complete(const std::function<void(int64_t)>& ready = {}, bool again = false);
    // Gives the bytes back once they are written.
    void release();

private:
    IoResult measure();

    void* bytes_ = nullptr;
    RecordListHeader table_;
    Value root_;  // the dictionary measured, whose bytes are still to be made
    std::unique_ptr<KeyedArchivePlan> plan_;
};

// Gives root a "FileId" when it has none, as packing does: done where the
// dictionary lives, so that a copy of the process that packs it changes nothing.
void giveRootFileId(Dict& root);

// The one table of packed root dictionaries (record size 1, encrypted). With a
// dictionary: gives it a "FileId" when it has none, archives it and holds the
// bytes until the next call. The keyed archive is measured here and its bytes
// are made when the table is first written (completePack), so that they can
// be encrypted and written while they are made. When archiving fails the table is left empty,
// which writeDataFile refuses to write, and result (when given) receives the
// message; without it the failure goes to the protocol. With null: an empty
// table to read into.
// giveFileId false keeps a dictionary without one (the installation's default files).
RecordListHeader* packModuleData(const Dict* root, bool giveFileId = true, IoResult* result = nullptr);

// Makes t an empty table of packed root dictionaries (record size 1,
// encrypted) whose bytes are kept at *holder.
void initDictionaryTable(RecordListHeader& t, void** holder);

// Whether the table's bytes are still to be made.
bool packPending(const RecordListHeader* table);
// The PackedRoot that holds the table of packModuleData; null for another table.
PackedRoot* sharedPackedRoot(const RecordListHeader* table);
// Makes the bytes of a pending table on this thread (nothing when none are
// pending); ready hears how many are final as they come. again measures the
// dictionary anew first (it changed since it was measured).
IoResult completePack(RecordListHeader* table, const std::function<void(int64_t)>& ready = {}, bool again = false);

// The root dictionary of a table read by readDataFile; null and the reason in
// error when the bytes are not an archive of a dictionary.
Value unpackModuleData(const RecordListHeader* table, QString* error = nullptr);
