#pragma once
#include "framework/store/Link.h"

#include <QString>
#include <cstdint>
#include <vector>

class RecordStore;

// Assigning groups to the marked records of a list. The group list's check
// boxes first show how many of the records are in each group (all of them:
// on; some: mixed; none: off); after the user's choice, every group on is
// added to each record that lacks it and every group off is taken from each
// record that has it, while a mixed group changes nothing. Both steps work on
// the same records: those marked that are not deleted.
class GroupAssignment {
public:
    // `marked`: store indices of the marked records.
    GroupAssignment(RecordStore& groups, RecordStore& records, const std::vector<int>& marked);

    // The records counted (n); the mixed state is offered from two on.
    int64_t count() const { return int64_t(links_.size()); }
    bool mixedAllowed() const { return count() >= 2; }
    // The check boxes show the counts (clearAllActive, add1State, calcState).
    void showCounts();
    // Takes the choice into the records: "GroupIdxSet" (a set of each
    // record's own), the groups' "Member", "GroupSortWords"; each record
    // changed is marked changed. Combinations, condition groups and deleted
    // groups are not assigned. Answers the records changed.
    int apply();

private:
    RecordStore* groups_;
    RecordStore* records_;
    std::vector<Link> links_;  // the records, by Link (indices may move meanwhile)
};

// Puts a record into the group with that key or name, or (remove) takes it
// out; without such a group and without remove a group is made with "Key",
// "Name" and "Member" 1. An empty key or name matches no group. The record's
// "GroupSortWords" is computed again. The record and the group are marked
// changed when either changed. Answers the group's Link, 0 when there is none.
Link setNewGroup(RecordStore& groups, RecordStore& records, int recordIndex, const QString& key, const QString& name,
                 bool remove);
