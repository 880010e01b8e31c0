#pragma once
#include "core/values/Values.h"

#include <cstdint>

class RecordStore;

// How large a record is for the sync: a record travels as one block, a
// header of 32 bytes and its keyed archive enciphered in blocks of 8 bytes
// with padding, and the sync sends no block over its largest command. The
// edit dialogs of persons, articles and documents measure so before they
// store, so that a record they accept can always be sent.
struct RecordSendSize {
    int64_t archived = 0;  // the record's keyed archive ("DataSize")
    int64_t block = 0;     // the block the sync sends
    bool fits() const;
};

// The block of an archive of that many bytes.
int64_t syncBlockBytes(int64_t archived);

// The record as the sync would send it: prepared by its store (pictures
// kept on disk travel in the record), without changing the record.
RecordSendSize recordSendSize(RecordStore& store, const Dict& record);

// A record too large for the sync asks whether to store it all the same
// ("Macht nichts") or to go back to the dialog ("Zurück", false).
bool confirmRecordSize(const RecordSendSize& size);
