/*
 * Translates between the "Activ" states in the group records and the Link sets that filters,
 * presets and combinations store. The show functions first set every group to mixed and then write
 * the chosen and the excluded Links over that; the way back goes through getIndexSet. Counting
 * uses the same key, so clearAllActive, add1State and calcState must run in that order, and
 * showing a choice overwrites any counts.
 */
#include "framework/groups/ActivStates.h"

#include "core/access/RecordAccess.h"
#include "framework/store/RecordStore.h"

namespace {
Key activKey() { return KEY("Activ"); }

void setSet(Dict& d, Key k, const IndexSet& s)
{
    if (s.isEmpty()) d.remove(k);
    else d.set(k, Value(s));
}

IndexSet setOf(const Dict& d, Key k)
{
    // A missing key or a value of another type reads as an empty set. The deep copy keeps
    // applyCombination from leaving the filter and the combination with one shared set.
    const Value* v = d.find(k);
    return v && v->isIndexSet() ? v->toIndexSet().deepCopy() : IndexSet();
}
} // namespace

void clearAllActive(RecordStore& groups)
{
    for (int i = 0; i < groups.count(); ++i) groups.dict(i).remove(activKey());
}

void setAllActive(RecordStore& groups, int64_t state)
{
    for (int i = 0; i < groups.count(); ++i) {
        Dict g = groups.dict(i);
        dicSetLong(g, activKey(), state);
    }
}

void setActivState(RecordStore& groups, Link link, bool neg)
{
    const int i = groups.indexOfLink(link);
    if (i < 0) return;
    Dict g = groups.dict(i);
    // Off is stored as a missing key, the same state clearAllActive leaves.
    if (neg) g.remove(activKey());
    else dicSetLong(g, activKey(), 1);
}

void add1State(RecordStore& groups, Link link)
{
    const int i = groups.indexOfLink(link);
    if (i < 0) return;
    Dict g = groups.dict(i);
    // Counting has to start from cleared states: on a mixed group (-1) the first member would give
    // 0, which reads as off.
    dicAddLong(g, activKey(), 1);
}

void setIndexSet(RecordStore& groups, const IndexSet& links, bool neg)
{
    for (uint64_t l : links.toVector())
        if (l > 0) setActivState(groups, Link(l), neg);
}

void calcState(RecordStore& groups, int64_t n)
{
    for (int i = 0; i < groups.count(); ++i) {
        Dict g = groups.dict(i);
        // With n = 3, a count of 3 becomes 1, a count of 2 becomes -1 and 0 stays. It must run
        // once per count, since a second pass would take the 1 for a count and make it mixed.
        const int64_t count = dicLong(g, activKey());
        if (count == n) dicSetLong(g, activKey(), 1);
        else if (count != 0) dicSetLong(g, activKey(), -1);
    }
}

IndexSet getIndexSet(const RecordStore& groups, bool neg)
{
    IndexSet s;
    for (int i = 0; i < groups.count(); ++i) {
        if (groups.isDeleted(i)) continue;
        const Dict g = groups.dict(i);
        if (dicBool(g, KEY("Combination"))) continue;
        const Link l = groups.linkAt(i);
        if (l <= 0) continue;
        // Only exactly 1 counts as on, so raw counts have to go through calcState first.
        const int64_t state = dicLong(g, activKey());
        if (neg ? state == 0 : state == 1) s.add(uint64_t(l));
    }
    return s;
}

void showFilterChoice(RecordStore& groups, const Dict& baseDic)
{
    setAllActive(groups, -1);
    // The excluded Links are written last, so a Link in both sets ends up off.
    setIndexSet(groups, setOf(baseDic, KEY("GroupPosIdxSet")), false);
    setIndexSet(groups, setOf(baseDic, KEY("GroupNegIdxSet")), true);
}

void takeFilterChoice(Dict& baseDic, const RecordStore& groups)
{
    setSet(baseDic, KEY("GroupPosIdxSet"), getIndexSet(groups, false));
    setSet(baseDic, KEY("GroupNegIdxSet"), getIndexSet(groups, true));
}

void showCombination(RecordStore& groups, const Dict& combination)
{
    setAllActive(groups, -1);
    setIndexSet(groups, setOf(combination, KEY("CombiPosIdxSet")), false);
    setIndexSet(groups, setOf(combination, KEY("CombiNegIdxSet")), true);
}

void applyCombination(Dict& baseDic, const Dict& combination)
{
    // An empty set in the combination removes the filter's key, so nothing of the previous choice
    // remains.
    setSet(baseDic, KEY("GroupPosIdxSet"), setOf(combination, KEY("CombiPosIdxSet")));
    setSet(baseDic, KEY("GroupNegIdxSet"), setOf(combination, KEY("CombiNegIdxSet")));
    dicSetLong(baseDic, KEY("GroupFiltMode"), dicLong(combination, KEY("CombiMode")));
}

void setPreset(Dict& baseDic, const RecordStore& groups, bool on)
{
    if (on) {
        // Stored even when empty: the preset is there, it chooses nothing.
        baseDic.set(KEY("GroupPosPreset"), Value(getIndexSet(groups, false)));
        baseDic.set(KEY("GroupNegPreset"), Value(getIndexSet(groups, true)));
    } else {
        baseDic.remove(KEY("GroupPosPreset"));
        baseDic.remove(KEY("GroupNegPreset"));
    }
}

void fillCombination(Dict& combination, const RecordStore& groups, int64_t mode)
{
    // State and flag are set before the sets are read, so a combination that is already in the
    // group list does not collect its own Link.
    dicSetLong(combination, activKey(), -1);
    dicSetBool(combination, KEY("Combination"), true);
    setSet(combination, KEY("CombiPosIdxSet"), getIndexSet(groups, false));
    setSet(combination, KEY("CombiNegIdxSet"), getIndexSet(groups, true));
    dicSetLong(combination, KEY("CombiMode"), mode);
    dicSetString(combination, KEY("Name"), QStringLiteral("Kombination:"));
}
