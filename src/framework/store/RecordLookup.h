#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <QString>

// Lookups and Links over a plain array of record dictionaries (pick lists,
// group arrays, attachment lists). Stores have their own indexed lookup.

// The highest Link counter of the array (top byte masked off), deleted records included; 0 when empty.
int64_t highestLinkCounter(const Array& records);

// The next Link for a new record of the array; 0 when the list is full.
Link calcNextListLink(const Array& records, const QString& moduleName);

// The first record with the Link (a dictionary value), or null; index -1 when none.
Value dic4Link(const Array& records, Link link, int* index = nullptr);

// The first record whose "Name" is exactly `name` and, when `links` is given,
// whose Link is in it; index -1 when none.
Value recordForName(const Array& records, const QString& name, const IndexSet* links = nullptr,
                    int* index = nullptr);
