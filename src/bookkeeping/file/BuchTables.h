#pragma once
#include "core/files/IoResult.h"
#include "core/tables/ListKind.h"
#include "core/values/Values.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct RecordListHeader;

// The five record tables of the bookkeeping file, in file order, with the
// array of their dictionaries in the root dictionary and where each record
// type keeps its dictionary index and its Link.
struct BuchTable {
    ListKind kind;
    Key arrayKey;
    size_t dicIdxOffset;
    size_t linkOffset;
    QString name;  // in messages: "Buchungen", "Konten", ...
};
const std::vector<BuchTable>& buchTables();

// The table's dictionary array in the root, made when it is missing.
Array tableArray(Dict& root, const BuchTable& table);

// Where a table of the file is: the program's (recordList), or a read's own before it is taken.
using BuchTableOf = std::function<RecordListHeader&(ListKind)>;

// Refuses a file whose records name dictionaries its arrays do not have: a
// table with more records than its array, or a record whose index lies outside it.
IoResult checkTableDictionaries(Dict& root, const QString& path);
IoResult checkTableDictionaries(Dict& root, const QString& path, const BuchTableOf& tableOf);

// The clean-up after loading, for each table: the working keys go from every
// dictionary (also of bookings and recurring bookings, so that a record left
// open in a dialog at a crash can be sent and received again), a group
// without "Pos" gets its place, and records deleted for good are removed in
// one pass, unless this machine is in a network and the deletion has still to
// reach another machine. Answers the records removed.
int cleanLoadedTables(Dict& root);

// That clean-up in two halves, so that the first, which walks every
// dictionary and needs no setting, may run on the reading thread: the keys go
// and the groups get their place, and each record is noted; the second removes
// the records the notes and the network role (network) let go.
struct LoadedBuchNotes {
    enum : uint8_t { deleted = 1, pending = 2 };
    std::vector<uint8_t> perRecord[5];  // by table, in the order of buchTables()
    static bool goes(uint8_t note, bool network) { return (note & deleted) && !(network && (note & pending)); }
};
LoadedBuchNotes tidyTableDictionaries(Dict& root, const BuchTableOf& tableOf);
int removeDeletedRecords(Dict& root, const BuchTableOf& tableOf, const LoadedBuchNotes& notes, bool network);

// The consistency report of the bookings (with the diagnostic switch "Master"):
// dictionaries named by two records and dictionaries no record names.
void checkBuchConsistency(Dict& root);
