#pragma once
#include <QString>

// Line kinds the engine places itself.
namespace linekind {
inline QString pageHead() { return QStringLiteral("#P1"); }
inline QString pageFoot() { return QStringLiteral("#P2"); }
inline QString carryHead() { return QStringLiteral("#PZ1"); }
inline QString carryFoot() { return QStringLiteral("#PZ2"); }
inline QString fallbackText() { return QStringLiteral("#I"); }
inline QString articleLine4() { return QStringLiteral("#A4"); }
// The page kinds: placed at page breaks, they never break a page themselves.
bool isPageKind(const QString& kind);
}

// Any of CR, LF, FF, U+2028, U+2029.
inline bool isFormLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u'\f' || c == 0x2028 || c == 0x2029;
}
