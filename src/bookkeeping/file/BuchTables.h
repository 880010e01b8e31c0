#pragma once
#include "core/files/IoResult.h"
#include "core/tables/ListKind.h"
#include "core/values/Values.h"

#include <QString>
#include <cstddef>
#include <vector>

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

// Refuses a file whose records name dictionaries its arrays do not have: a
// table with more records than its array, or a record whose index lies outside it.
IoResult checkTableDictionaries(Dict& root, const QString& path);

// The clean-up after loading, for each table: the working keys go from every
// dictionary (also of bookings and recurring bookings, so that a record left
// open in a dialog at a crash can be sent and received again), a group
// without "Pos" gets its place, and records deleted for good are removed in
// one pass, unless this machine is in a network and the deletion has still to
// reach another machine. Answers the records removed.
int cleanLoadedTables(Dict& root);

// The consistency report of the bookings (with the diagnostic switch "Master"):
// dictionaries named by two records and dictionaries no record names.
void checkBuchConsistency(Dict& root);
