#pragma once
#include "core/values/Values.h"

#include <cstdint>

// Every line of a line array and, recursively, the members of its bundle
// lines, with each one's quantity as the line operations count it: the items
// (a time-based line without its days), members scaled by their line's
// quantity. f(line, quantity, depth) is called for each.
template <class F>
void walkLines(const Array& lines, int64_t factor, F&& f, int depth = 0)
{
    for (const Value& v : lines.items()) {
        if (!v.isDict()) continue;
        const Dict line = v.toDict();
        const Value* n = line.find(Key("ArtklAnzahl"));
        int64_t q = (n ? n->toInt64() : 0) * factor / 100;
        if (const Value* t = line.find(Key("FormArtklTage")); t && t->toInt64() != 0) q = q * 100 / t->toInt64();
        f(line, q, depth);
        if (const Value* m = line.find(Key("ArtklBundleArray")); m && m->isArray() && !m->toArray().isEmpty())
            walkLines(m->toArray(), q, f, depth + 1);
    }
}
