#pragma once
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>

// Reads the older non-keyed archive ("typedstream") of files and settings
// written by old versions. Same strictness as the keyed reader: the classes our
// values map to (index sets excepted, which old archives never held for us),
// bounded nesting, every count and length checked against the data, no cycles.
Value readTypedStream(const QByteArray& data, QString* error = nullptr);

// Whether data start with the typedstream signature (either byte order).
bool isTypedStream(const QByteArray& data);
