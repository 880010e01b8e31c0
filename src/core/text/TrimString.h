#pragma once
#include <QString>

// Removes blanks, narrow no-break spaces, tabs, CR and LF at the end and, with
// bothEnds, also at the start.
QString trimString(const QString& text, bool bothEnds);
