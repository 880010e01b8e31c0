#pragma once
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The keyed archive of a value: the binary property list the platform's keyed
// archiver writes, readable by common property-list tools.
//
// Numbers keep their kind: a 32-bit integer of 0 or more is stored in at most
// 4 bytes, a negative one in the 16-byte form, and a 64-bit integer always in 8
// bytes; the reader maps them back by that width. Containers shared within the
// value are stored once. A cycle or nesting deeper than maxArchiveDepth fails.
QByteArray writeKeyedArchive(const Value& root, QString* error = nullptr);

// The exact length writeKeyedArchive would produce, found by the same walk
// without building the bytes; -1 when it would fail.
int64_t measureKeyedArchive(const Value& root, QString* error = nullptr);
