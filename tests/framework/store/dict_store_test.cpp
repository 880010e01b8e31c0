/*
 * Exercises a DictStore as a list whose records are reached by position and by Link. The store
 * shares the caller's array and records, so tests also change them behind its back and check what
 * it notices itself and what it must be told through setChanged() or reset(). The sync setting,
 * setSetDeleteFlag(), decides whether deletion is soft and whether changes are stamped into the
 * record. Clock, station, sync services, change flags and g.master are shared by the whole
 * process; a test that points one of them at a local object has to take it back before it ends.
 */
#include "framework/store/DictStore.h"
#include "core/access/RecordAccess.h"
#include "core/modules/ChangeFlags.h"
#include "core/neighbours/InertSyncServices.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/StoreFixture.h"
#include "framework/store/WorkingKeys.h"

#include <functional>
#include <gtest/gtest.h>

using DictStoreTest = StoreFixture;

namespace {
// Every record is found by its Link at its place, as the record object of the array.
void expectIndexRight(const DictStore& s)
{
    for (int i = 0; i < s.count(); ++i) {
        const Link l = s.linkAt(i);
        // Link 0 stands for no Link, so such a record cannot be looked up; the check after the
        // loop expects 0 to be found nowhere.
        if (l == 0) continue;
        int at = -1;
        Value v = s.dic4sortLink(l, &at);
        EXPECT_EQ(at, i) << "Link " << l;
        // Compares the object, not the contents: an index that still held an old copy of the
        // record would fail here.
        EXPECT_TRUE(v.sameAs(s.data().at(i))) << "Link " << l;
    }
    EXPECT_EQ(s.indexOfLink(0), -1);
    EXPECT_EQ(s.indexOfLink(0x7FFFFFFF), -1);
}

std::vector<int64_t> linksOf(const DictStore& s)
{
    std::vector<int64_t> out;
    for (int i = 0; i < s.count(); ++i) out.push_back(s.linkAt(i));
    return out;
}

class Recorder : public StoreObserver {
public:
    void storeChanged(RecordStore&, Change c, int index) override { seen.push_back({c, index}); }
    std::vector<std::pair<Change, int>> seen;
};
} // namespace

TEST_F(DictStoreTest, LookupByLinkStaysRightAfterEveryKindOfChange)
{
    using Step = std::function<void(DictStore&)>;
    struct Case {
        const char* what;
        Step step;
    };
    // Each step starts from the same five records with a finished index. The bulk removal is
    // handed unsorted positions, one of them twice, and 9, which lies beyond the list.
    const Case cases[] = {
        {"new record", [](DictStore& s) { s.addListEntry(nullptr, true); }},
        {"received record", [](DictStore& s) {
             Dict r = linkedRecord(0x02000050);
             s.addListEntry(&r, false);
         }},
        {"removal at the start", [](DictStore& s) { s.removeAt(0); }},
        {"removal in the middle", [](DictStore& s) { s.removeAt(2); }},
        {"soft delete", [](DictStore& s) {
             // Without this flag deleteRecord() would take the record out, and the case would only
             // repeat the removals.
             s.setSetDeleteFlag(true);
             s.deleteRecord(1);
         }},
        {"bulk removal", [](DictStore& s) { s.removeRecords({4, 0, 2, 2, 9}); }},
        {"header sort", [](DictStore& s) { s.sortByKey(KEY("Name"), false); }},
        {"drag", [](DictStore& s) { s.moveBlockBefore({s.linkAt(4), s.linkAt(0)}, s.linkAt(2)); }},
        {"purge", [](DictStore& s) {
             s.data().at(1).toDict().set(KEY("Deleted"), Value(true));
             s.purgeOnLoad();
         }},
        {"records inserted outside the store, then reset", [](DictStore& s) {
             // The handle shares the store's array, so the insertion shifts all positions without
             // the store being told until reset().
             Array a = s.data();
             a.insert(0, Value(linkedRecord(77)));
             s.reset();
         }},
        {"records appended outside the store", [](DictStore& s) {
             // No reset() follows here or in the two cases below: the lookup must find out for
             // itself that its index no longer fits.
             Array a = s.data();
             a.append(Value(linkedRecord(78)));
         }},
        {"records reversed outside the store", [](DictStore& s) {
             Array a = s.data();
             // Length and records stay the same while all but the middle record change place, so
             // comparing the length would not reveal it.
             std::reverse(a.items().begin(), a.items().end());
         }},
        {"contents replaced by copies", [](DictStore& s) {
             Array a = s.data();
             Array copy = a.deepCopy();
             // Links and positions are the same as before and only the record objects differ, so
             // the index must notice the exchange of the objects.
             a.items() = copy.items();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DictStore s(QStringLiteral("Test"), recordsWithLinks({5, 3, 9, 1, 7}));
        s.indexOfLink(3);  // the index is built
        c.step(s);
        expectIndexRight(s);
        EXPECT_EQ(s.duplicateLinkCount(), 0);
    }
}

TEST_F(DictStoreTest, ANewRecordGetsTheNextLinkAndItsCreationTime)
{
    ManualClock clock;
    setClock(&clock);
    setStation(2);
    DictStore s(QStringLiteral("Test"), recordsWithLinks({0x01000004, 2}));
    Dict templ = linkedRecord(2, QStringLiteral("Vorlage"));
    for (const char* k : {"ChangeSet", "SyncArray", "OpenDialog", "Mark", "Changed", "Deleted", "IcalId",
                          "AnhangArray"})
        templ.set(Key(k), Value(true));
    int index = -1;
    // True asks for a new record: a copy of the template with a new Link and creation time,
    // without its sync, deletion and working keys.
    Value v = s.addListEntry(&templ, true, &index);
    ASSERT_TRUE(v.isDict());
    Dict r = v.toDict();
    EXPECT_EQ(index, 2);
    // The lower 24 bits of a Link count and the bits above hold the station. The highest counter
    // in the list is 4, from 0x01000004, although another station gave it out; so station 2 goes
    // on with 0x02000005.
    EXPECT_EQ(dicLong(r, KEY("Link")), 0x02000005);
    EXPECT_EQ(dicString(r, KEY("Name")), QStringLiteral("Vorlage"));
    EXPECT_EQ(r.size(), 3);  // Link, Name, CreateTime: nothing of the template's life
    EXPECT_EQ(r.value(KEY("CreateTime")).toDate(), dateOfDateTime(clock.now()));
    EXPECT_FALSE(templ.value(KEY("Link")).toInt64() == 0x02000005);  // the template itself is untouched
    EXPECT_TRUE(s.listChanged());
    EXPECT_FALSE(r.contains(KEY("Changed")));  // not a sync list
    // The clock is a local of this test, so the shared pointer to it has to go before it does.
    setClock(nullptr);
}

TEST_F(DictStoreTest, ANewRecordOfASyncListIsStampedAndQueued)
{
    DictStore s(QStringLiteral("Test"));
    s.setSetDeleteFlag(true);
    Dict r = s.addListEntry(nullptr, true).toDict();
    EXPECT_TRUE(dicBool(r, KEY("Changed")));
    EXPECT_TRUE(r.contains(KEY("ChangeTime")));
    // With no Link in the list, counting starts at 1.
    EXPECT_EQ(dicLong(r, KEY("Link")), 1);
}

TEST_F(DictStoreTest, AnAdoptedRecordIsTheCallersOwnDictionaryStrippedLikeACopy)
{
    DictStore s(QStringLiteral("Test"), recordsWithLinks({1}));
    s.setSetDeleteFlag(true);
    Dict fresh = linkedRecord(99, QStringLiteral("Neu"));
    // Changed is missing from these keys because adopting into a sync list sets it anew, as
    // checked below.
    for (const char* k : {"ChangeSet", "SyncArray", "OpenDialog", "Mark", "Deleted", "IcalId", "AnhangArray"})
        fresh.set(Key(k), Value(true));
    int index = -1;
    const Value v = s.adoptListEntry(fresh, true, &index);
    ASSERT_EQ(index, 1);
    // The store holds the caller's own object, unlike addListEntry(), which copies. What the
    // caller writes to it later changes the list without the store being told.
    EXPECT_TRUE(v.sameAs(Value(fresh)));
    EXPECT_TRUE(s.data().at(1).sameAs(Value(fresh)));  // no copy was made
    // The 99 it came with is replaced by the next number after 1, and the caller sees this in its
    // own dictionary.
    EXPECT_EQ(dicLong(fresh, KEY("Link")), 2);
    for (const char* k : {"ChangeSet", "SyncArray", "OpenDialog", "Mark", "Deleted", "IcalId", "AnhangArray"})
        EXPECT_FALSE(fresh.contains(Key(k))) << k;
    EXPECT_TRUE(dicBool(fresh, KEY("Changed")));
    EXPECT_EQ(s.indexOfLink(2), 1);

    // Received: its own Link and deletion, without sync keys.
    Dict received = linkedRecord(0x03000009);
    received.set(KEY("Deleted"), Value(true));
    received.set(KEY("ChangeSet"), Value(IndexSet{1}));
    // With false the record keeps its Link and its Deleted flag; only the sync keys are taken off.
    s.adoptListEntry(received, false, &index);
    EXPECT_EQ(s.indexOfLink(0x03000009), index);
    EXPECT_TRUE(s.isDeleted(index));
    EXPECT_FALSE(received.contains(KEY("ChangeSet")));
    expectIndexRight(s);
}

TEST_F(DictStoreTest, ARecordIsStampedWithOneMomentThatTheSyncServicesAreGiven)
{
    class TimeRecorder : public InertSyncServices {
    public:
        void markChanged(Dict& record, int64_t fromClient, const Value& changeTime) override
        {
            given.push_back(changeTime);
            // Passes the call on, so the record is treated just as with the inert services alone.
            InertSyncServices::markChanged(record, fromClient, changeTime);
        }
        std::vector<Value> given;
    } sync;
    setSyncServices(&sync);
    ManualClock clock;
    setClock(&clock);
    DictStore s(QStringLiteral("Test"));
    s.setSetDeleteFlag(true);
    int index = -1;
    Dict r = s.addListEntry(nullptr, true, &index).toDict();
    // One new record leads to one call; the check also guards the access to the first element
    // below.
    ASSERT_EQ(sync.given.size(), 1u);
    EXPECT_EQ(sync.given[0].toDate(), dateOfDateTime(clock.now()));
    // Creation and first change share one moment, so a new record does not look as if it had been
    // changed afterwards.
    EXPECT_EQ(r.value(KEY("ChangeTime")).toDate(), r.value(KEY("CreateTime")).toDate());

    // A moment passed down is the change time; without one it is now.
    const Date earlier = dateOfDateTime(clock.now().addSecs(-3600));
    // Moves the clock on, so that a stamp with the present time can be told from the creation time
    // and from the earlier moment.
    clock.advanceMs(5000);
    s.setChanged(index, Value(earlier));
    EXPECT_EQ(r.value(KEY("ChangeTime")).toDate(), earlier);
    EXPECT_EQ(sync.given.back().toDate(), earlier);
    s.setChanged(r);
    EXPECT_EQ(r.value(KEY("ChangeTime")).toDate(), dateOfDateTime(clock.now()));
    EXPECT_EQ(sync.given.back().toDate(), dateOfDateTime(clock.now()));
    // Without a moment the inert services stamp the record themselves.
    Dict outside;
    // This dictionary belongs to no store, so only the services can have stamped it.
    syncServices().markChanged(outside, 0);
    EXPECT_EQ(outside.value(KEY("ChangeTime")).toDate(), dateOfDateTime(clock.now()));
    // Both shared pointers lead to locals of this test and must be cleared before these are gone.
    setClock(nullptr);
    setSyncServices(nullptr);
}

TEST_F(DictStoreTest, AReceivedRecordKeepsItsLinkAndItsStateAndMarksTheListChanged)
{
    DictStore s(QStringLiteral("Test"), recordsWithLinks({1}));
    Dict received = linkedRecord(0x03000009, QStringLiteral("Von Rechner 3"));
    received.set(KEY("Deleted"), Value(true));
    received.set(KEY("ChangeSet"), Value(IndexSet{1}));
    Dict r = s.addListEntry(&received, false).toDict();
    EXPECT_EQ(dicLong(r, KEY("Link")), 0x03000009);
    EXPECT_TRUE(dicBool(r, KEY("Deleted")));
    EXPECT_FALSE(r.contains(KEY("ChangeSet")));
    EXPECT_TRUE(s.listChanged());
    // Its counter counts for the next Link of this machine.
    EXPECT_EQ(s.nextLink(), 10);
}

TEST_F(DictStoreTest, LinksOfPurgedRecordsAreNeverGivenOutAgain)
{
    // A company's data: the list and its root dictionary, as a file keeps them.
    Array records = recordsWithLinks({1, 2, 3});
    // The root holds the highest counter given out, so it survives when the record with that Link
    // does not.
    Dict root;
    {
        DictStore s(QStringLiteral("PersonGroupBox"), records);
        s.setRoot(root);
        s.addListEntry(nullptr, true);  // Link 4
        // The flag is written into the record, which stays in the shared array when the store goes
        // out of scope.
        s.data().at(3).toDict().set(KEY("Deleted"), Value(true));
    }
    // Next start: the deleted record is purged, the counter stays.
    DictStore s(QStringLiteral("PersonGroupBox"), records);
    s.setRoot(root);
    s.purgeOnLoad();
    ASSERT_EQ(s.count(), 3);
    // The records left would suggest 4 again, but the root knows that 4 was given out. A Link used
    // twice could make old references point to the wrong record.
    EXPECT_EQ(dicLong(s.addListEntry(nullptr, true).toDict(), KEY("Link")), 5);
    // The root set before the records works as well.
    DictStore other(QStringLiteral("PersonGroupBox"));
    other.setRoot(root);
    other.setData(recordsWithLinks({1}));
    // The counter from the root wins over the records: they reach only 1, the root already 5.
    EXPECT_EQ(other.nextLink(), 6);
}

TEST_F(DictStoreTest, AFullListRefusesNewRecordsAndKeepsWhatItHas)
{
    // 0xFFFFFF is the last value the 24 counter bits hold; one more would run into the station
    // bits.
    DictStore s(QStringLiteral("Test"), recordsWithLinks({0xFFFFFF}));
    prompts.expectMessage();
    // Set to a value that cannot be the answer, so the -1 below shows that a refusal writes the
    // index too.
    int index = 7;
    EXPECT_TRUE(s.addListEntry(nullptr, true, &index).isNull());
    EXPECT_EQ(index, -1);
    EXPECT_EQ(s.count(), 1);
    // A refused record must not leave the list looking unsaved.
    EXPECT_FALSE(s.listChanged());
}

TEST_F(DictStoreTest, SetChangedStampsOnlySyncListsButAlwaysMarksTheList)
{
    for (bool sync : {false, true}) {
        SCOPED_TRACE(sync);
        // The flags are shared, so one left from the first pass would make the second pass succeed
        // without proof.
        changeFlags().clearAll();
        DictStore s(QStringLiteral("Test"), recordsWithLinks({1, 2}));
        s.setSetDeleteFlag(sync);
        Dict r = s.dict(1);
        s.setChanged(r);
        EXPECT_TRUE(s.listChanged());
        // The change is noted under the list's name in the shared flags as well as in the store.
        EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Test")));
        EXPECT_EQ(dicBool(r, KEY("Changed")), sync);
        EXPECT_EQ(r.contains(KEY("ChangeTime")), sync);
        s.setListChanged(false);
        EXPECT_FALSE(s.listChanged());
    }
}

TEST_F(DictStoreTest, TheChangeFlagCanCarryAnotherName)
{
    DictStore s(QStringLiteral("Buchung"));
    s.setChangeFlag(QStringLiteral("Composition"));
    s.addListEntry(nullptr, true);
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Composition")));
    // The other name replaces the list's own and is not added to it.
    EXPECT_FALSE(changeFlags().listChanged(QStringLiteral("Buchung")));
}

TEST_F(DictStoreTest, DeletingIsSoftInSyncListsAndForGoodElsewhere)
{
    DictStore plain(QStringLiteral("Test"), recordsWithLinks({1, 2}));
    plain.deleteRecord(0);
    EXPECT_EQ(linksOf(plain), (std::vector<int64_t>{2}));

    DictStore sync(QStringLiteral("Test"), recordsWithLinks({1, 2}));
    sync.setSetDeleteFlag(true);
    sync.deleteRecord(0);
    EXPECT_EQ(sync.count(), 2);
    EXPECT_TRUE(sync.isDeleted(0));
    EXPECT_TRUE(dicBool(sync.dict(0), KEY("Changed")));
    EXPECT_EQ(sync.deletedCount(), 1);
    // A soft-deleted record still counts in count() but not in liveCount(): two records, one
    // deleted, one live.
    EXPECT_EQ(sync.liveCount(), 1);
    sync.deleteRecord(0);  // a deleted record goes for good
    EXPECT_EQ(linksOf(sync), (std::vector<int64_t>{2}));
}

TEST_F(DictStoreTest, DuplicateLinksAreReportedAndOneOfThemIsFound)
{
    g.master = 1;
    // Announced before the store is built, because the constructor already looks through the
    // Links.
    prompts.expectMessage();
    DictStore s(QStringLiteral("Artikel"), recordsWithLinks({4, 8, 4}));
    // Counts the surplus records, not those involved: two records with Link 4 make one duplicate.
    EXPECT_EQ(s.duplicateLinkCount(), 1);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("doppelte Links (0x4) in Artikel-Daten")));
    // The earlier of the two is the one found, at position 0 and not 2.
    EXPECT_EQ(s.indexOfLink(4), 0);
    // Sorting builds the index again; the same duplicate is not reported twice.
    s.sortByKey(KEY("Name"), false);
    EXPECT_EQ(s.duplicateLinkCount(), 1);
    g.master = 0;
}

// With Master on, both records of a Link held twice say so under "Debug", the
// later "Link double 1", the earlier "Link double 2"; a working key, gone at quit.
TEST_F(DictStoreTest, RecordsOfADuplicateLinkAreMarkedUnderDebugWithMaster)
{
    enum How { Loaded, Received };
    struct Case {
        How how;
        bool master;
    };
    for (const Case c : {Case{Loaded, true}, Case{Received, true}, Case{Loaded, false}, Case{Received, false}}) {
        SCOPED_TRACE(testing::Message() << (c.how == Loaded ? "loaded" : "received") << ", Master " << c.master);
        g.master = c.master ? 1 : 0;
        prompts.shown.clear();
        // The message is expected only while loading; a received duplicate is taken in and counted
        // without one.
        if (c.how == Loaded) prompts.expectMessage();
        DictStore s(QStringLiteral("Artikel"), recordsWithLinks(c.how == Loaded ? std::initializer_list<int64_t>{4, 8, 4}
                                                                                : std::initializer_list<int64_t>{4, 8}));
        if (c.how == Received) {
            // False keeps the record's own Link, which is how a second 4 gets into the list; a new
            // record would have been given a free one.
            ASSERT_FALSE(s.adoptListEntry(linkedRecord(4), false).isNull());
        }
        ASSERT_EQ(s.count(), 3);
        ASSERT_EQ(s.duplicateLinkCount(), 1);
        const auto debugOf = [&](int i) { return dicString(s.dict(i), KEY("Debug")); };
        EXPECT_EQ(debugOf(2), c.master ? QStringLiteral("Link double 1") : QString());
        EXPECT_EQ(debugOf(0), c.master ? QStringLiteral("Link double 2") : QString());
        EXPECT_FALSE(s.dict(1).contains(KEY("Debug")));
        for (int i = 0; i < 3; ++i) {
            Dict d = s.dict(i);
            // Quit cleaning takes the mark off again, so it does not stay in the data.
            cleanAllQuit(d);
            EXPECT_FALSE(d.contains(KEY("Debug"))) << i;
        }
    }
    g.master = 0;
}

TEST_F(DictStoreTest, MarksFollowTheirRecordsThroughSortsDragsAndRemovals)
{
    DictStore s(QStringLiteral("Test"), recordsWithLinks({1, 2, 3, 4, 5}));
    s.setMarked(1, true);  // Link 2
    s.setMarked(3, true);  // Link 4
    auto markedLinks = [&] {
        std::vector<int64_t> out;
        for (int i = 0; i < s.count(); ++i)
            if (s.isMarked(i)) out.push_back(s.linkAt(i));
        // Sorted, because the test asks which records are marked and not where they stand.
        std::sort(out.begin(), out.end());
        return out;
    };
    s.sortByKey(KEY("Link"), false);
    EXPECT_EQ(markedLinks(), (std::vector<int64_t>{2, 4}));
    s.moveBlockBefore({4}, 5);
    EXPECT_EQ(markedLinks(), (std::vector<int64_t>{2, 4}));
    // Both positions are looked up before anything is removed, so the first removal cannot shift
    // the second. Link 2 is marked and takes its mark with it; Link 1 is not.
    s.removeRecords({s.indexOfLink(2), s.indexOfLink(1)});
    EXPECT_EQ(markedLinks(), (std::vector<int64_t>{4}));
    s.addListEntry(nullptr, true);
    // The new record comes in unmarked, even where a marked one stood before.
    EXPECT_EQ(markedLinks(), (std::vector<int64_t>{4}));
    EXPECT_FALSE(s.dict(s.indexOfLink(4)).contains(KEY("Mark")));  // never written into the record
    s.clearMarks();
    EXPECT_TRUE(markedLinks().empty());
}

TEST_F(DictStoreTest, SearchTextIsPreparedOnceAndRenewedOnChange)
{
    DictStore s(QStringLiteral("Test"), recordsWithLinks({1, 2}));
    // Written past the store before the text is first asked for, so the first preparation already
    // sees it.
    s.data().at(0).toDict().set(KEY("Name"), Value(QStringLiteral("Müller GROSS")));
    EXPECT_EQ(s.preparedSearchText(0), QStringLiteral("müller gross"));
    s.data().at(0).toDict().set(KEY("Name"), Value(QStringLiteral("Schmidt")));
    EXPECT_EQ(s.preparedSearchText(0), QStringLiteral("müller gross"));  // not told yet
    s.setChanged(0);
    // setChanged() is what discards the prepared text; code that writes into a record and does not
    // call it leaves the search with the old words.
    EXPECT_EQ(s.preparedSearchText(0), QStringLiteral("schmidt"));
    // The texts follow their records through a sort and a removal.
    s.sortByKey(KEY("Name"), true);  // R2, Schmidt
    EXPECT_EQ(s.preparedSearchText(1), QStringLiteral("schmidt"));
    s.removeAt(0);
    EXPECT_EQ(s.preparedSearchText(0), QStringLiteral("schmidt"));
    // A position beyond the list gives an empty text.
    EXPECT_TRUE(s.preparedSearchText(5).isEmpty());
}

TEST_F(DictStoreTest, ObserversHearOfEveryChange)
{
    DictStore s(QStringLiteral("Test"), recordsWithLinks({1, 2}));
    Recorder r;
    s.addObserver(&r);
    s.addListEntry(nullptr, true);
    s.setChanged(0);
    s.removeAt(1);
    s.sortByKey(KEY("Link"), true);
    s.reset();
    using C = StoreObserver::Change;
    // The index is the record's position at the time of the change: the third record is appended
    // at 2. A change of the whole list carries -1. The sort is reported although Links 1 and 3 are
    // already in order.
    const std::vector<std::pair<C, int>> expected = {
        {C::Appended, 2}, {C::Record, 0}, {C::Removed, 1}, {C::Reordered, -1}, {C::Reset, -1}};
    EXPECT_EQ(r.seen, expected);
    // The recorder is declared after the store and so is destroyed first; once removed, it hears
    // nothing of the reset that follows.
    s.removeObserver(&r);
    s.reset();
    EXPECT_EQ(r.seen.size(), expected.size());
}
