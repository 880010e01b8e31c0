/*
 * Checks how group membership is shown as check box states, changed for marked records and used to
 * filter a list. The key Activ of a group carries the state between the steps: 1 is on, 0 is off
 * and -1 is mixed or not chosen. A function first fills the states from records or a filter, the
 * test then changes them as a user would, and another function reads them back into records, a
 * filter or a combination. The tests therefore depend on this order and on the two stores that the
 * fixture builds anew.
 */
#include "framework/groups/ActivStates.h"
#include "framework/groups/GroupAssignment.h"
#include "framework/groups/GroupListFilter.h"
#include "core/access/RecordAccess.h"
#include "framework/StoreFixture.h"
#include "framework/list/ListState.h"
#include "framework/store/DictStore.h"
#include "framework/store/Groups.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// Groups A (Link 1), B (2), C (3) and persons 1 to 4 in them.
class GroupListTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Person 1 is in A, person 2 in A and B, person 3 in B and person 4 in none, without the
        // key. The member counts thus start at 2, 2 and 0, which the expectations below build on.
        groups = std::make_unique<DictStore>(QStringLiteral("PersonGroupBox"), recordsWithLinks({1, 2, 3}));
        const IndexSet sets[] = {IndexSet{1}, IndexSet{1, 2}, IndexSet{2}, IndexSet{}};
        Array persons = recordsWithLinks({1, 2, 3, 4});
        for (int i = 0; i < 4; ++i)
            if (!sets[i].isEmpty()) persons.at(i).toDict().set(KEY("GroupIdxSet"), Value(sets[i]));
        records = std::make_unique<DictStore>(QStringLiteral("Person"), persons);
        // With this flag deleteRecord() marks a record and leaves it in the list, so tests can
        // still read a deleted person.
        records->setSetDeleteFlag(true);
        calcGroupMemberAnz(records->data(), groups->data(), KEY("GroupIdxSet"), QStringLiteral("Person"));
    }
    void TearDown() override
    {
        // The stores are released while the base fixture is still set up, in the reverse order of
        // their creation.
        records.reset();
        groups.reset();
        StoreFixture::TearDown();
    }
    // The Link must be in the list, as the index found is used without a check; this holds for
    // person() as well.
    Dict group(Link l) const { return groups->dict(groups->indexOfLink(l)); }
    int64_t state(Link l) const { return dicLong(group(l), KEY("Activ")); }
    Dict person(Link l) const { return records->dict(records->indexOfLink(l)); }
    // A record without the key gives an empty set, so "in no group" reads the same whether the key
    // is absent or empty.
    IndexSet groupsOf(Link l) const { return person(l).value(KEY("GroupIdxSet")).toIndexSet(); }
    std::vector<int> indices(std::initializer_list<Link> links) const
    {
        std::vector<int> out;
        for (Link l : links) out.push_back(records->indexOfLink(l));
        return out;
    }

    std::unique_ptr<DictStore> groups;
    std::unique_ptr<DictStore> records;
};
} // namespace

TEST_F(GroupListTest, CountsBecomeCheckBoxStates)
{
    struct Case {
        std::vector<int64_t> counts;
        int64_t n;
        std::vector<int64_t> states;
    };
    // A count equal to n gives 1, any other count above 0 gives -1, and 0 gives 0. In the first
    // row with n = 3, 3 becomes 1, 2 becomes -1 and 0 stays 0. The comparison with n comes first,
    // which is why three zeros with n = 0 all turn on.
    const Case cases[] = {
        {{3, 2, 0}, 3, {1, -1, 0}},
        {{1, 1, 0}, 1, {1, 1, 0}},
        {{0, 0, 0}, 0, {1, 1, 1}},
        {{0, 2, 0}, 2, {0, 1, 0}},
        {{2, 2, 1}, 2, {1, 1, -1}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            Dict g = groups->dict(i);
            // Activ holds the count before calcState() and the state after it, so the counts must
            // be written anew for each case.
            dicSetLong(g, KEY("Activ"), c.counts[size_t(i)]);
        }
        calcState(*groups, c.n);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(state(i + 1), c.states[size_t(i)]) << "group " << i;
    }
}

TEST_F(GroupListTest, TheChosenAndExcludedSetsLeaveOutCombinationsAndDeletedGroups)
{
    // Keeps the deleted group in the list, so that leaving it out is the work of getIndexSet().
    groups->setSetDeleteFlag(true);
    int at = -1;
    Dict combination = groups->addListEntry(nullptr, true, &at).toDict();  // Link 4
    dicSetBool(combination, KEY("Combination"), true);
    groups->addListEntry(nullptr, true, &at);  // Link 5, deleted
    groups->deleteRecord(at);
    setAllActive(*groups, 1);
    // true switches the group off, and getIndexSet() with true likewise collects the groups that
    // are off.
    setActivState(*groups, 2, true);
    EXPECT_EQ(getIndexSet(*groups, false), (IndexSet{1, 3}));
    EXPECT_EQ(getIndexSet(*groups, true), (IndexSet{2}));
    clearAllActive(*groups);
    EXPECT_EQ(getIndexSet(*groups, true), (IndexSet{1, 2, 3}));
    // Groups at -1 belong to neither set: they are not chosen and not excluded.
    setAllActive(*groups, -1);
    EXPECT_TRUE(getIndexSet(*groups, false).isEmpty());
    EXPECT_TRUE(getIndexSet(*groups, true).isEmpty());
}

TEST_F(GroupListTest, AssigningToThreeRecordsOfWhichTwoAreInAShowsAMixed)
{
    GroupAssignment a(*groups, *records, indices({1, 2, 3}));
    a.showCounts();
    EXPECT_EQ(a.count(), 3);
    EXPECT_TRUE(a.mixedAllowed());
    EXPECT_EQ(state(1), -1);  // A: persons 1 and 2
    EXPECT_EQ(state(2), -1);  // B: persons 2 and 3
    EXPECT_EQ(state(3), 0);
    // Leaving everything as it was changes nothing.
    EXPECT_EQ(a.apply(), 0);
    EXPECT_FALSE(dicBool(person(1), KEY("Changed")));
    // A on: only the third record gets it, A gains one member.
    setActivState(*groups, 1, false);
    // apply() returns the number of records changed. Persons 1 and 2 already have A, so only
    // person 3 counts and the members of A go from 2 to 3.
    EXPECT_EQ(a.apply(), 1);
    EXPECT_EQ(groupsOf(3), (IndexSet{1, 2}));
    EXPECT_EQ(dicLong(group(1), KEY("Member")), 3);
    EXPECT_TRUE(dicBool(person(3), KEY("Changed")));
    EXPECT_FALSE(dicBool(person(1), KEY("Changed")));
    // The sort value depends on the groups, so it has to be worked out again whenever the set
    // changes.
    EXPECT_EQ(dicLong(person(3), KEY("GroupSortWords")), calcGroupSortWords(groups->data(), IndexSet{1, 2}));
    // B off: taken from those that had it.
    setActivState(*groups, 2, true);
    // B is taken from persons 2 and 3, which makes 2 changed records and brings its members from 2
    // to 0. A is still on but adds nothing, as all three have it by now.
    EXPECT_EQ(a.apply(), 2);
    EXPECT_EQ(groupsOf(2), (IndexSet{1}));
    EXPECT_EQ(dicLong(group(2), KEY("Member")), 0);
}

TEST_F(GroupListTest, AssigningToOneRecordNeverOffersTheMixedState)
{
    GroupAssignment a(*groups, *records, indices({2}));
    a.showCounts();
    // With one record a count is 0 or 1, so it is either 0 or equal to n and a mixed state cannot
    // arise.
    EXPECT_FALSE(a.mixedAllowed());
    EXPECT_EQ(state(1), 1);
    EXPECT_EQ(state(2), 1);
    EXPECT_EQ(state(3), 0);
}

TEST_F(GroupListTest, AssigningWithNoMarkedRecordShowsEveryGroupOnAndChangesNothing)
{
    GroupAssignment a(*groups, *records, {});
    a.showCounts();
    for (Link l : {1, 2, 3}) EXPECT_EQ(state(l), 1) << "each count 0 equals n = 0";
    // All groups on must not be taken as an order to assign them: without marked records there is
    // nobody to change.
    EXPECT_EQ(a.apply(), 0);
    EXPECT_EQ(groupsOf(4), IndexSet{});
}

TEST_F(GroupListTest, ADeletedMarkedRecordIsNeitherCountedNorChanged)
{
    records->deleteRecord(records->indexOfLink(3));
    GroupAssignment a(*groups, *records, indices({1, 3}));
    a.showCounts();
    // Person 3 is marked but deleted, so n is 1 and the states follow person 1 alone.
    EXPECT_EQ(a.count(), 1);
    setAllActive(*groups, 1);
    a.apply();
    EXPECT_EQ(groupsOf(3), (IndexSet{2}));
    EXPECT_EQ(groupsOf(1), (IndexSet{1, 2, 3}));
    // Only person 1 joined C; a 2 here would mean that the deleted record was counted.
    EXPECT_EQ(dicLong(group(3), KEY("Member")), 1);
}

TEST_F(GroupListTest, RecordsNeverShareTheirGroupSet)
{
    // Both records get their value from one set. If apply() added C to the set in place, person 1
    // could get it too, so a changed set has to be a new one.
    const IndexSet shared{1};
    person(4).set(KEY("GroupIdxSet"), Value(shared));
    person(1).set(KEY("GroupIdxSet"), Value(shared));
    GroupAssignment a(*groups, *records, indices({4}));
    a.showCounts();
    setActivState(*groups, 3, false);
    a.apply();
    EXPECT_EQ(groupsOf(4), (IndexSet{1, 3}));
    EXPECT_EQ(groupsOf(1), (IndexSet{1}));
}

TEST_F(GroupListTest, SetNewGroupMarksTheRecordAndTheGroupChanged)
{
    groups->setSetDeleteFlag(true);
    group(2).set(KEY("Name"), Value(QStringLiteral("Newsletter")));
    // By name: person 4 joins B, which takes the key.
    EXPECT_EQ(setNewGroup(*groups, *records, records->indexOfLink(4), QStringLiteral("nl"), QStringLiteral("Newsletter"), false), 2);
    EXPECT_EQ(groupsOf(4), IndexSet{2});
    EXPECT_EQ(dicString(group(2), KEY("Key")), QStringLiteral("nl"));
    EXPECT_EQ(dicLong(group(2), KEY("Member")), 3);
    EXPECT_TRUE(dicBool(person(4), KEY("Changed")));
    EXPECT_TRUE(dicBool(group(2), KEY("Changed")));
    EXPECT_EQ(dicLong(person(4), KEY("GroupSortWords")), calcGroupSortWords(groups->data(), IndexSet{2}));
    // By key, taken out again.
    setNewGroup(*groups, *records, records->indexOfLink(4), QStringLiteral("nl"), QString(), true);
    // Taking out the last group removes the key instead of leaving an empty set.
    EXPECT_FALSE(person(4).contains(KEY("GroupIdxSet")));
    EXPECT_EQ(dicLong(group(2), KEY("Member")), 2);
    // An empty key matches no group without one: a new group is made.
    const Link made = setNewGroup(*groups, *records, records->indexOfLink(4), QString(), QStringLiteral("Messe"), false);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(dicString(group(4), KEY("Name")), QStringLiteral("Messe"));
    EXPECT_EQ(dicLong(group(4), KEY("Member")), 1);
    EXPECT_EQ(groupsOf(4), IndexSet{4});
    // Removing from a group that is not there makes none.
    EXPECT_EQ(setNewGroup(*groups, *records, records->indexOfLink(1), QStringLiteral("x"), QStringLiteral("Gibt es nicht"), true), 0);
    EXPECT_EQ(groups->count(), 4);
}

TEST_F(GroupListTest, TheChooserShowsTheFilterChoiceAndGivesItBack)
{
    Dict filter;
    filter.set(KEY("GroupPosIdxSet"), Value(IndexSet{1}));
    filter.set(KEY("GroupNegIdxSet"), Value(IndexSet{3}));
    // Chosen groups become 1, excluded ones 0, and B, which is in neither set, becomes -1.
    showFilterChoice(*groups, filter);
    EXPECT_EQ(state(1), 1);
    EXPECT_EQ(state(2), -1);
    EXPECT_EQ(state(3), 0);
    setActivState(*groups, 2, false);
    setAllActive(*groups, -1);
    setActivState(*groups, 2, false);
    takeFilterChoice(filter, *groups);
    EXPECT_EQ(filter.value(KEY("GroupPosIdxSet")).toIndexSet(), IndexSet{2});
    // No group is off any more, so the key from the start has to go; otherwise the filter would
    // still exclude C.
    EXPECT_FALSE(filter.contains(KEY("GroupNegIdxSet")));
    setPreset(filter, *groups, true);
    EXPECT_EQ(filter.value(KEY("GroupPosPreset")).toIndexSet(), IndexSet{2});
    // Unlike the choice itself, the preset keeps the key for the excluded groups even when there
    // are none.
    EXPECT_TRUE(filter.contains(KEY("GroupNegPreset")));
    setPreset(filter, *groups, false);
    EXPECT_FALSE(filter.contains(KEY("GroupPosPreset")));
}

TEST_F(GroupListTest, ACombinationFiltersAsTheChosenGroupsFilterWithItsStates)
{
    ListState list(*records);
    list.setGroupArray(groups->data());
    Dict filter;
    list.setBaseDic(filter);
    // 100 stands for the choice in the filter dictionary and 101 plus an index for one group of
    // the list. The filter is built on each call, so it sees the latest state.
    const auto shown = [&](int64_t number) {
        const GroupListFilter f(list, number);
        std::vector<Link> out;
        for (int i = 0; i < records->count(); ++i)
            if (f.passes(i, {})) out.push_back(records->linkAt(i));
        return out;
    };
    struct Case {
        IndexSet on, off;
        int64_t mode;
    };
    const Case cases[] = {
        {IndexSet{1}, IndexSet{}, 0}, {IndexSet{1}, IndexSet{2}, 0}, {IndexSet{1, 2}, IndexSet{}, 1},
        {IndexSet{}, IndexSet{}, 1},  {IndexSet{}, IndexSet{1}, 0},
    };
    for (const Case& c : cases) {
        // The choice made in the chooser for filter 100 ...
        setAllActive(*groups, -1);
        setIndexSet(*groups, c.on, false);
        setIndexSet(*groups, c.off, true);
        takeFilterChoice(filter, *groups);
        dicSetLong(filter, KEY("GroupFiltMode"), c.mode);
        const std::vector<Link> chosen = shown(100);
        // ... kept as a combination and picked later in the filter pop-up.
        int at = -1;
        Dict combination = groups->addListEntry(nullptr, true, &at).toDict();
        fillCombination(combination, *groups, c.mode);
        // The list holds this same dictionary. It is emptied so that the result can come only from
        // what the combination brings back, not from the choice made above.
        filter.clear();
        applyCombination(filter, combination);
        // Passed again because the combination was added after the list last received the groups.
        list.setGroupArray(groups->data());
        EXPECT_EQ(shown(101 + at), chosen);
        // Removed so that the next case starts with the three plain groups again.
        groups->removeAt(at);
    }
}

TEST_F(GroupListTest, OneGroupOfThePopUpShowsItsMembersOrWhatItsConditionAccepts)
{
    ListState list(*records);
    int at = -1;
    Dict condition = groups->addListEntry(nullptr, true, &at).toDict();
    dicSetBool(condition, KEY("GroupCondition"), true);
    list.setGroupArray(groups->data());
    // The condition looks at the Link alone, so persons 3 and 4 pass although person 4 is in no
    // group: membership plays no part in such an entry.
    list.setConditionCheck([](const Dict& r, const Dict&) { return dicLong(r, KEY("Link")) >= 3; });
    const auto shown = [&](int64_t number, std::function<bool(const Dict&)> isShow = {}) {
        const GroupListFilter f(list, number);
        std::vector<Link> out;
        for (int i = 0; i < records->count(); ++i)
            if (f.passes(i, isShow)) out.push_back(records->linkAt(i));
        return out;
    };
    EXPECT_EQ(shown(101), (std::vector<Link>{1, 2}));
    EXPECT_EQ(shown(102), (std::vector<Link>{2, 3}));
    EXPECT_EQ(shown(101 + at), (std::vector<Link>{3, 4}));
    // The extra function narrows the result further: B has persons 2 and 3, and without 2 only 3
    // remains.
    EXPECT_EQ(shown(102, [](const Dict& r) { return dicLong(r, KEY("Link")) != 2; }), (std::vector<Link>{3}));
    records->deleteRecord(records->indexOfLink(3));
    // Person 3 is still in B's set but marked as deleted, so the filter must leave it out.
    EXPECT_EQ(shown(102), (std::vector<Link>{2}));
    // 150 would be index 49, past the end of the groups; such a number shows no record at all.
    EXPECT_EQ(shown(150), (std::vector<Link>{}));
}
