/*
 * Works out what one key does to a type-ahead search, without keeping any state.
 */
#include "framework/list/TypeAhead.h"

namespace {
QString withoutLast(const QString& s) { return s.size() >= 2 ? s.left(s.size() - 1) : QString(); }
} // namespace

TypeAheadStep typeAheadStep(const QString& fieldText, char16_t character, bool command)
{
    const bool back = character == 8 || character == 127;
    // Without command, "+" and "-" fall through and are typed into the search.
    if (command && (character == u'+' || character == u'-'))
        return TypeAheadStep{fieldText, character == u'+' ? 1 : -1};
    if (back) return TypeAheadStep{withoutLast(fieldText), 0};
    return TypeAheadStep{fieldText + QChar(character), 0};
}
