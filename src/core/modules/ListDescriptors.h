#pragma once
#include "core/tables/ListKind.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// The four data files of a company, in load and save order.
enum class DataFileId : uint8_t { Buchungen, Personen, Artikel, Fakturierung, None };

struct DataFileDescriptor {
    DataFileId id;
    QString fileName;    // "Buchungen", "Personen", "Artikel", "Fakturierung"
    QString moduleName;  // the module that loads, cleans and packs it: "Buchung", "Person", ...
    // The progress texts of saving it.
    QString packText, packedText, storeText, storedText;
};

// One record list by its kind: the file that holds its table, whether the table
// is written with its record count, the window under whose name its state is
// remembered ("Buchungen" + "Open" / "Frame") and its window's change flag.
struct ListDescriptor {
    ListKind kind;
    DataFileId file;
    bool counted;
    QString window;      // empty: the list has no window of its own
    QString changeFlag;  // empty: nothing marks it changed
};

// Every list kind, indexed by ListKind.
const std::array<ListDescriptor, ListKindCount>& listDescriptors();
inline const ListDescriptor& listDescriptor(ListKind kind) { return listDescriptors()[size_t(kind)]; }

const std::vector<DataFileDescriptor>& dataFiles();
const DataFileDescriptor& dataFile(DataFileId id);

// The tables a data file holds, in the order it stores them.
std::vector<ListKind> tablesOf(DataFileId file);
// The change flags that make a data file unsaved: its lists' and those of the
// lists kept in it without a table of their own (groups, payment methods, ...).
// The tick, the saver and the quit without saving all read these, so no
// change can escape a save.
QStringList changeFlagsOf(DataFileId file);
QStringList allDataChangeFlags();
// The windows whose open state is remembered at quit, in that order.
QStringList rememberedWindows();
