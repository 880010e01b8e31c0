/*
 * Changes which groups records belong to and keeps three things in step: the record's
 * "GroupIdxSet", its "GroupSortWords" and the group's "Member" count. GroupAssignment does this
 * for many records in two steps: showCounts writes the check box states into the group records,
 * and apply reads them back after the user's choice, so nothing else may reset "Activ" in between.
 * setNewGroup handles a single record without the check boxes.
 */
#include "framework/groups/GroupAssignment.h"

#include "core/access/RecordAccess.h"
#include "framework/groups/ActivStates.h"
#include "framework/store/DictStore.h"
#include "framework/store/Groups.h"

namespace {
// The record's groups as a set of its own, so that records never share one.
IndexSet ownGroupSet(Dict& record)
{
    const Value* v = record.find(KEY("GroupIdxSet"));
    IndexSet s = v && v->isIndexSet() ? v->toIndexSet().deepCopy() : IndexSet();
    // The stored value and the returned set share their content, so what setNewGroup adds or
    // removes later reaches the record without another set call.
    record.set(KEY("GroupIdxSet"), Value(s));
    return s;
}

Array groupArrayOf(const RecordStore& groups)
{
    // A DictStore hands out its own array; for any other store one is built in index order,
    // deleted groups included.
    if (auto* d = dynamic_cast<const DictStore*>(&groups)) return d->data();
    Array a;
    for (int i = 0; i < groups.count(); ++i) a.append(Value(groups.dict(i)));
    return a;
}

void setSortWords(Dict& record, const IndexSet& set, const Array& groups)
{
    // An empty set is not kept, which also drops the one ownGroupSet may just have put in. The
    // sort words are computed in either case.
    if (set.isEmpty()) record.remove(KEY("GroupIdxSet"));
    dicSetLong(record, KEY("GroupSortWords"), calcGroupSortWords(groups, set));
}
} // namespace

GroupAssignment::GroupAssignment(RecordStore& groups, RecordStore& records, const std::vector<int>& marked)
    : groups_(&groups), records_(&records)
{
    // Indices outside the store and deleted records are dropped here, so count() covers only
    // records that can be assigned.
    for (int i : marked)
        if (records.contains(i) && !records.isDeleted(i)) links_.push_back(records.linkAt(i));
}

void GroupAssignment::showCounts()
{
    // Each record adds 1 to every group in its set. For 3 records of which 2 are in a group, the
    // group's count is 2 and calcState(3) makes it mixed.
    clearAllActive(*groups_);
    for (Link l : links_) {
        const int i = records_->indexOfLink(l);
        if (i < 0) continue;
        const Value* v = records_->dict(i).find(KEY("GroupIdxSet"));
        if (!v || !v->isIndexSet()) continue;
        for (uint64_t g : v->toIndexSet().toVector())
            if (g > 0) add1State(*groups_, Link(g));
    }
    calcState(*groups_, count());
}

int GroupAssignment::apply()
{
    struct Choice {
        Dict group;
        uint64_t link;
        bool on;
    };
    // The choices are collected once, so all records are held against the same list. The group
    // Dict shares its content with the store, which lets the "Member" change below reach the group
    // record.
    std::vector<Choice> choices;
    for (int gi = 0; gi < groups_->count(); ++gi) {
        const Dict group = groups_->dict(gi);
        if (groups_->isDeleted(gi) || dicBool(group, KEY("Combination")) || dicBool(group, KEY("GroupCondition")))
            continue;
        const int64_t state = dicLong(group, KEY("Activ"));
        const Link gl = groups_->linkAt(gi);
        if (state < 0 || gl <= 0) continue;  // mixed: as it was
        choices.push_back({group, uint64_t(gl), state == 1});
    }
    const Array groupArray = groupArrayOf(*groups_);
    int n = 0;
    for (Link l : links_) {
        const int ri = records_->indexOfLink(l);
        if (ri < 0) continue;
        Dict r = records_->dict(ri);
        const Value* v = r.find(KEY("GroupIdxSet"));
        const IndexSet before = v && v->isIndexSet() ? v->toIndexSet() : IndexSet();
        // Changes go into a copy, because the set found in the record might be shared with another
        // one.
        IndexSet set = before.deepCopy();
        bool changed = false;
        for (Choice& c : choices) {
            const bool has = set.contains(c.link);
            // Only real changes count: with a group on and 5 records of which 2 are already
            // members, "Member" rises by 3.
            if (c.on == has) continue;
            if (c.on) set.add(c.link);
            else set.remove(c.link);
            dicAddLong(c.group, KEY("Member"), c.on ? 1 : -1);
            changed = true;
        }
        // A record whose groups stay the same keeps its set and sort words and is not marked
        // changed.
        if (!changed) continue;
        r.set(KEY("GroupIdxSet"), Value(set));
        // This must follow the set call above, since it removes the key again when the last group
        // was taken out.
        setSortWords(r, set, groupArray);
        records_->setChanged(ri);
        ++n;
    }
    return n;
}

Link setNewGroup(RecordStore& groups, RecordStore& records, int recordIndex, const QString& key, const QString& name,
                 bool remove)
{
    if (!records.contains(recordIndex)) return 0;
    Dict record = records.dict(recordIndex);
    int found = -1;
    for (int i = 0; i < groups.count() && found < 0; ++i) {
        if (groups.isDeleted(i)) continue;
        const Dict g = groups.dict(i);
        // The first group in store order that matches by either key or name wins, so a match by
        // name at index 1 comes before a match by key at index 4.
        if ((!key.isEmpty() && dicString(g, KEY("Key")) == key) || (!name.isEmpty() && dicString(g, KEY("Name")) == name))
            found = i;
    }
    IndexSet set = ownGroupSet(record);
    bool recordChanged = false, groupChanged = false;
    Link link = 0;
    if (found >= 0) {
        Dict g = groups.dict(found);
        link = groups.linkAt(found);
        // A group found by its name takes over the given key, also when the record is being
        // removed from it.
        if (!key.isEmpty()) groupChanged = dicSetStringChanged(g, KEY("Key"), key);
        const bool has = link > 0 && set.contains(uint64_t(link));
        if (!remove && link > 0 && !has) {
            set.add(uint64_t(link));
            dicAddLong(g, KEY("Member"), 1);
            recordChanged = groupChanged = true;
        } else if (remove && has) {
            set.remove(uint64_t(link));
            dicAddLong(g, KEY("Member"), -1);
            recordChanged = groupChanged = true;
        }
        if (groupChanged) groups.setChanged(found);
    } else if (!remove) {
        int at = -1;
        const Value made = groups.addListEntry(nullptr, true, &at);
        // If the store makes no entry, the record stays unmarked and the answer is 0.
        if (made.isDict()) {
            Dict g = made.toDict();
            dicSetString(g, KEY("Key"), key);
            dicSetString(g, KEY("Name"), name);
            dicSetLong(g, KEY("Member"), 1);
            link = groups.linkAt(at);
            set.add(uint64_t(link));
            groups.setChanged(at);
            recordChanged = true;
        }
    }
    // The group array is fetched only now, so that a group just made is part of it.
    setSortWords(record, set, groupArrayOf(groups));
    if (recordChanged) records.setChanged(recordIndex);
    return link;
}
