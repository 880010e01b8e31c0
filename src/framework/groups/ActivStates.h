#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <cstdint>

class RecordStore;

// The "Activ" check boxes of a group list, kept in the group records:
// 1 on, 0 off (no key), -1 mixed. Setting them is a choice, not a change of
// the groups: nothing here marks a record changed.

void clearAllActive(RecordStore& groups);
// Every group on (1) or mixed (-1).
void setAllActive(RecordStore& groups, int64_t state);
// The group with the Link on, or off with `neg`.
void setActivState(RecordStore& groups, Link link, bool neg);
// Adds 1 to the state of the group with the Link (assignment counts members so).
void add1State(RecordStore& groups, Link link);
// setActivState for every Link above 0 of the set.
void setIndexSet(RecordStore& groups, const IndexSet& links, bool neg);
// Counts become states: a count of n is on (with n 0 every group is), any
// other count but 0 mixed, 0 stays off.
void calcState(RecordStore& groups, int64_t n);
// The Links of the groups that are no combination and not deleted and whose
// state is on (neg false) or off (neg true); mixed ones are in neither.
IndexSet getIndexSet(const RecordStore& groups, bool neg);

// ---- The check boxes as a filter's choice
// The chooser of filter 100 shows the filter dictionary's choice: every group
// mixed, those of "GroupPosIdxSet" on, those of "GroupNegIdxSet" off.
void showFilterChoice(RecordStore& groups, const Dict& baseDic);
// The chooser's choice into the filter dictionary ("GroupPosIdxSet",
// "GroupNegIdxSet"; an empty set removes its key).
void takeFilterChoice(Dict& baseDic, const RecordStore& groups);
// A combination shows its choice the same way.
void showCombination(RecordStore& groups, const Dict& combination);
// A combination picked in the filter pop-up puts its sets and mode into the filter.
void applyCombination(Dict& baseDic, const Dict& combination);
// The preset check box: on stores the current choice as "GroupPosPreset" and
// "GroupNegPreset", off removes both.
void setPreset(Dict& baseDic, const RecordStore& groups, bool on);
// A new combination of the current check boxes and filter mode, named "Kombination:".
void fillCombination(Dict& combination, const RecordStore& groups, int64_t mode);
