#pragma once
#include <QString>

// One key of the type-ahead search of a list: Backspace (8) and Delete (127)
// take the last character back, any other character is added; with the
// Command key held, "+" and "-" make the list font a point larger or smaller
// instead and the search text stays.
struct TypeAheadStep {
    QString search;      // the new search text
    int fontDelta = 0;   // +1, -1 or 0
};

TypeAheadStep typeAheadStep(const QString& fieldText, char16_t character, bool command);

// The smallest font size a list can be made.
constexpr int minListFontSize = 6;
