#pragma once
#include "core/text/TextRange.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

// Fields of a separated import line. The separators are the characters of
// g.listSeparator; a field may stand in double quotes, and a doubled quote
// inside it is one quote. The range is advanced to the rest of the line.

// Takes the next field into the dictionary under the key (an empty field
// removes the key); 0, or -1 when the range was already empty.
int parseQuotedField(const QString& line, TextRange& range, Dict& target, Key key);
// The next field as a 32-bit whole number (0 when it is none); stored when a record is given.
int32_t parseImportLong(const QString& line, TextRange& range, Dict* record, Key key);
// The next field as a decimal number times 100, rounded half away from zero;
// German grouped amounts ("1.234,50") read as they are meant.
int64_t parseImportHundredths(const QString& line, TextRange& range, Dict* record, Key key);
// The next field as a date ("d.M.yyyy" or the format given, else "yyyy-MM-dd");
// its day number, 0 when no date was read.
int64_t parseImportDate(const QString& line, TextRange& range, Dict* record, Key key,
                        const QString& format = QString());
// "Muster<Erika" shows as "Erika Muster".
QString splitAddress(const QString& name);
