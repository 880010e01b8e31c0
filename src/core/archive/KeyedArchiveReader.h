#pragma once
#include "core/state/Sizes.h"
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// How a large array is spread over threads (Sizes<KeyedArchiveReadSizes>).
struct KeyedArchiveReadSizes {
    uint64_t spreadItems = 32768;    // the least array spread over threads
    uint64_t itemsPerWorker = 8192;  // a thread for every this many items
    uint64_t itemsPerRun = 1024;     // what a thread takes at a time
};

// Reads a keyed archive written by writeKeyedArchive or by the platform's keyed
// archiver. Strict: only the classes our values map to, nesting up to
// maxArchiveDepth, no cycles; any fault gives null and the reason in error.
// Integers come back as 32-bit when stored in at most 4 bytes (or in the
// 16-byte form) and fitting 32 bits, else as 64-bit. Shared objects stay shared.
// Keys are interned through Key::fromOutside: an archive that would add more
// keys than outside data may is refused.
Value readKeyedArchive(const QByteArray& data, QString* error = nullptr);

// Whether data start like a binary property list.
bool isKeyedArchive(const QByteArray& data);
