#pragma once
#include <QString>

// The search key of a text: umlauts as two letters (Ä -> "AE", ß -> "SS"),
// line feed, form feed, CR, blank and & ( ) + , - . / : ; = ? _ dropped,
// everything else upper-cased.
QString upperTransliterate(const QString& text);

// Whether text contains needle, ignoring case; false for a null text.
bool containsNoCase(const QString& needle, const QString& text);
