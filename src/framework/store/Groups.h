#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <QString>

// Group membership of records: a record's groups are the index set of group
// Links under "GroupIdxSet".

// The record's "GroupIdxSet" holds the group's Link.
bool dicInGroup(const Dict& record, Link groupLink);

// The two sets share an index greater than 0.
bool indexSetsIntersect(const IndexSet& a, const IndexSet& b);

// Recounts "Member" of every group: the records that are not deleted and hold
// the group's Link in their index set under `key`.
void calcGroupMemberAnz(const Array& records, const Array& groups, Key key, const QString& moduleName);

// The group sort key "GroupSortWords" of a record in the groups of `links`:
// the first group's position + 1 in bits 50-63, then up to five further
// positions in 10-bit fields (40-49, 30-39, 20-29, 10-19, 0-9).
int64_t calcGroupSortWords(const Array& groups, const IndexSet& links);

// The names of the records whose Link is in the set, joined by ", ", each in
// its "Color": deleted, nameless and "NoSync" records are left out. Each name is
// cut to maxLength characters, or with a width to width / (Links in the set) - 2.
RichText linkedNamesText(const Value& records, const IndexSet& links, int64_t maxLength, int64_t width);
