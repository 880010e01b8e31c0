#pragma once
#include "core/tables/ListKind.h"
#include "core/values/Values.h"

#include <QString>

class DictStore;

// The list-output formats of a module: "Formate" of the "FormateDic" in the
// root dictionary of the module's data file (the bookings, the recurring
// bookings and the accounts share the bookkeeping file's), each a record with
// "Name", "Text" (the form text), "Pfad", "Codeset", "3inReihe" and
// "newPageEachEntry"; softly deleted and shared with the other machines in
// their order. One store per data file, over the running company's array.

// The data file's formats as a store: bound to root's "Formate" (made when
// missing) on every call, so that a new company's file is taken up.
DictStore& listFormatStore(ListKind list, Dict& root);
// The store's change flag: the main list of the data file, which is saved with it.
QString listFormatChangeFlag(ListKind list);

// Writes the module's default formats (a printed list and a CSV export) when
// the file has none yet; true when it did.
bool addDefaultListFormats(ListKind list, Dict& root);
// The module's default formats (without Link).
Array defaultListFormats(ListKind list);

// "lastPos": the row selected last.
int64_t lastListFormatRow(Dict& root);
void setLastListFormatRow(Dict& root, int64_t row);

// The text encoding of a format's file, 0 to 4 (see writeTextFile).
int listFormatCodeset(const Dict& format);
// The default output file of a format as a path (relative ones lie in the data folder).
QString listFormatPath(const Dict& format);
