/*
 * Cuts a search text into the case-folded words that matches looks for.
 */
#include "framework/list/SearchWords.h"

SearchWords::SearchWords(const QString& text)
{
    for (const QString& piece : text.split(QLatin1Char(' ')))
        if (!piece.isEmpty()) words_.append(piece.toCaseFolded());
}
