/*
 * Builds a fresh starting list of units, reading the names as UTF-8 because of "m²" and "m³".
 */
#include "articles/store/ArticleDefaults.h"

#include "core/access/RecordAccess.h"

Array defaultEinheiten()
{
    static const char* const names[] = {"Stk", "Paar", "m", "km", "m²", "m³", "g", "kg", "t", "l", "Std"};
    Array a;
    for (const char* n : names) {
        Dict d;
        dicSetString(d, KEY("Name"), QString::fromUtf8(n));
        a.append(Value(d));
    }
    return a;
}
