#pragma once
#include "core/values/Values.h"

// The array a record holds under the key, read without creating it; empty when there is none.
inline Array arrayOf(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isArray() ? v->toArray() : Array();
}
