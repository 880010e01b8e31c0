#pragma once
#include "core/values/Values.h"

#include <QVariant>

// Our values as the user defaults hold them: flags, numbers of both widths,
// texts, data, dates, arrays and dictionaries. Index sets, rich texts and
// colours have no place there and convert to an invalid variant (left out of
// containers).
QVariant valueToVariant(const Value& v);
// The way back; a variant of another kind yields null (left out of containers).
Value variantToValue(const QVariant& v);

// A whole number from a variant that may also hold it as text (an INI file
// keeps the items of a top-level list as texts). ok tells whether there was one.
int64_t variantToInt64(const QVariant& v, bool* ok = nullptr);
