#pragma once
#include "core/files/IoResult.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <vector>

class Documents;
struct RecordListHeader;

// Refuses a documents file whose records do not each name a dictionary of
// their own: an index outside "FakturArray", or one named by two records.
// With the switch "Master" it also lists what it found in the message window
// and the dictionaries no record names. Nothing is repaired.
IoResult checkFakturTable(const Dict& root, const QString& path);
// The same on a table of its own (one read, not taken yet); master as the switch stands.
IoResult checkFakturTable(const Dict& root, const QString& path, const RecordListHeader& table, bool master);

// The conversions of older files, each once (its flag stays in the root), on
// the table and dictionaries just read.
void runFakturConversions(Documents& docs);

// Sets the markers of those conversions in a documents root dictionary, as a
// loaded file carries them: a file made in this form needs none of them.
void markFakturConversionsDone(Dict& root);
// Whether the root carries the marker of every conversion that runs once.
bool fakturConversionsDone(const Dict& root);
// The conversion that runs at every load: old reminder dates of the records
// move into their dictionaries (one of the conversions above).
void moveOldReminders(RecordListHeader& table, const Array& faktArray);

// Lists a file lacks get their defaults: the 14 kinds (and, for an empty
// kinds list, no dates of kinds 11 to 13), kind 12 named "Preisanfrage",
// every form layout with a form text per kind, the additional states, the
// delivery times and the empty lists. A new company (fresh) also fills its
// empty lists of additional states and delivery times.
void fillFakturDefaults(Documents& docs, bool fresh);

// The clean-up after loading, right after the documents were adopted: marks
// and working keys go, deleted documents are removed for good unless this
// machine is in a network and the deletion has still to reach another
// machine; the side lists are purged likewise.
void tidyLoadedDocuments(Documents& docs);

// The clean-up in two steps. The pass over the records and their
// dictionaries touches nothing else (so it may run on the reading thread) and
// notes of each record whether it is deleted and whether its change has still
// to travel; the rest follows with the machine's network role.
struct LoadedDocumentNotes {
    enum : uint8_t { deleted = 1, pending = 2 };
    std::vector<uint8_t> perRecord;
};
LoadedDocumentNotes tidyDocumentRecords(RecordListHeader& table, const Array& faktArray);
void finishLoadedDocuments(Documents& docs, const LoadedDocumentNotes& notes);
