#pragma once
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The keyed archive of an object, as record dictionaries are stored and sent.
// A failure (a cycle, nesting too deep) is shown and gives empty data, never
// part of an archive.
QByteArray archiveObject(const Value& object);

// The object of a keyed archive, or of an old non-keyed one (recognised by its
// signature). Damaged or foreign data give null and the reason in error.
Value unarchiveObject(const QByteArray& data, QString* error = nullptr);

// The length of the object's keyed archive, without building it; -1 (and the
// failure shown) when it cannot be archived.
int64_t archivedSize(const Value& object);

// Independent copies sharing no container with the source.
Dict deepCopyDictionary(const Dict& d);
Array deepCopyArray(const Array& a);
