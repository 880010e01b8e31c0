/*
 * Builds person and address dictionaries directly from field lists, without a person store.
 */
#pragma once
#include "core/access/RecordAccess.h"
#include "core/values/Values.h"

#include <QString>
#include <initializer_list>
#include <utility>

// Small hand-made persons for the tests.
using AddressFields = std::initializer_list<std::pair<const char*, QString>>;

inline Dict address(AddressFields fields)
{
    Dict a;
    for (const auto& [k, v] : fields) dicSetString(a, Key(k), v);
    return a;
}

// The order of the addresses is kept, so the first one becomes address 0. A link of 0 or an empty
// number is left out entirely, which gives a person without that key.
inline Dict person(std::initializer_list<Dict> addresses, int64_t link = 0, const QString& nr = QString())
{
    Dict p;
    Array a;
    for (const Dict& d : addresses) a.append(Value(d));
    p.set(KEY("PersAdrArray"), Value(a));
    if (link) dicSetLong(p, KEY("Link"), link);
    if (!nr.isEmpty()) dicSetString(p, KEY("Nr"), nr);
    return p;
}
