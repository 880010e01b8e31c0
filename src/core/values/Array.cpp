/*
 * Carries out the larger operations of a growable list of Values kept in a counted node. at() and
 * set() leave the range check to ptrAt(), whose null pointer for an outside index becomes a null
 * Value or no change at all.
 */
#include "core/values/Array.h"

#include <algorithm>

Array::Array(std::initializer_list<Value> items) : h_(new ArrayNode)
{
    h_.node()->items.assign(items.begin(), items.end());
}

Value Array::at(int i) const
{
    const Value* p = ptrAt(i);
    return p ? *p : Value();
}

const Value* Array::ptrAt(int i) const
{
    return i >= 0 && i < size() ? &items()[size_t(i)] : nullptr;
}

Value* Array::ptrAt(int i)
{
    return i >= 0 && i < size() ? &items()[size_t(i)] : nullptr;
}

void Array::set(int i, Value v)
{
    if (Value* p = ptrAt(i))
        *p = std::move(v);
}

void Array::insert(int i, Value v)
{
    // In an array of 3 items, -2 becomes 0 and 9 becomes 3, which appends.
    i = std::clamp(i, 0, size());
    items().insert(items().begin() + i, std::move(v));
}

void Array::removeAt(int i)
{
    if (i >= 0 && i < size())
        items().erase(items().begin() + i);
}

int Array::indexOf(const Value& v) const
{
    for (int i = 0; i < size(); ++i)
        if (items()[size_t(i)] == v)
            return i;
    return -1;
}

Array Array::deepCopy() const
{
    Array out;
    out.items().reserve(items().size());
    for (const Value& v : items())
        out.items().push_back(v.deepCopy());
    return out;
}

bool operator==(const Array& a, const Array& b)
{
    return a.sameAs(b) || a.items() == b.items();
}
