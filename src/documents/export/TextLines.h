#pragma once
#include "core/text/TextRange.h"
#include "core/values/Values.h"

#include <QString>

// Reads a keyed line of a text such as an order mail ("Bestellnummer: 4711").
// From the start of the range on, line after line (ending at CR, LF or form
// feed; blanks and narrow no-break spaces at its start skipped): the first
// line that begins, ignoring case, with the key word, or else with the second
// one when it is not empty. The rest of that line, trimmed, goes into the
// target under the key when it is not empty, and the range moves to the line
// after it: 0. When no line matches: -1, and with `report` the message
// "|Zeile "<key word>"||ist nicht vorhanden".
int findTextLine(const QString& text, TextRange& range, const QString& keyWord, const QString& secondKeyWord,
                 Dict& target, Key key, bool report);
