/*
 * Checks the functions that remove working keys from records in place, each at its own moment:
 * cleanAllQuit at the final save, clearChangeOpen and purgeOnLoad on loading, stripNewRecordCopy
 * for a record made from a template. They strip different sets of keys, so each test mixes keys
 * that must go with keys that must stay. Counting what is left also catches a key removed by
 * mistake.
 */
#include "framework/store/WorkingKeys.h"
#include "framework/StoreFixture.h"

#include <gtest/gtest.h>

#include <string_view>

using WorkingKeysTest = StoreFixture;

TEST_F(WorkingKeysTest, FinalSaveStripsWorkingKeysAndEmptyLists)
{
    Dict r = linkedRecord(1, QStringLiteral("A"));
    for (const char* k : {"Changed", "Mark", "OpenDialog", "GroupsBits", "InUse", "Aktiv", "OrgDataIdx", "LastPos",
                          "StructIdx", "Debug"})
        r.set(Key(k), Value(true));
    // Activ and the stripped Aktiv differ by one letter, so a loose match would lose this value.
    r.set(KEY("Activ"), Value::int64(1));  // the pick lists' check state stays
    r.set(KEY("SyncArray"), Value(Array()));
    Dict entry;
    entry.set(KEY("Name"), Value(QString()));
    entry.set(KEY("File"), Value(QStringLiteral("a.pdf")));
    entry.set(KEY("ChangeTime"), Value(Date{1}));
    entry.set(KEY("Changed"), Value(true));
    entry.set(KEY("ChangeSet"), Value(IndexSet{2}));
    // The array shares the dictionary with entry instead of copying it, so the cleaning inside the
    // record can be read from entry afterwards. Its empty Name has to go as well, leaving one key.
    r.set(KEY("AnhangArray"), Value(Array{Value(entry)}));
    cleanAllQuit(r);
    EXPECT_EQ(r.sortedKeys().size(), 4u);  // Activ, AnhangArray, Link, Name
    EXPECT_TRUE(r.contains(KEY("Activ")));
    EXPECT_FALSE(r.contains(KEY("SyncArray")));
    ASSERT_TRUE(r.contains(KEY("AnhangArray")));
    EXPECT_EQ(entry.size(), 1);  // only "File"

    Dict emptyAttachments;
    emptyAttachments.set(KEY("AnhangArray"), Value(Array()));
    cleanAllQuit(emptyAttachments);
    EXPECT_TRUE(emptyAttachments.isEmpty());
}

TEST_F(WorkingKeysTest, FinalSaveFindsEachWorkingKeyAlsoWhenItIsTheOnlyOne)
{
    // Wherever a key falls among the record's others, alone it is found and stripped.
    const char* keys[] = {"Changed", "Mark",     "OpenDialog", "GroupsBits", "InUse",     "Aktiv",
                          "OrgDataIdx", "LastPos", "StructIdx", "Debug",     "SyncArray", "AnhangArray"};
    for (const char* k : keys) {
        Dict r = linkedRecord(1, QStringLiteral("A"));
        r.set(KEY("Activ"), Value::int64(1));
        r.set(KEY("Zeit"), Value(Date{1}));
        // Taken before the key under test is added; an equal size afterwards means that this key
        // went and nothing else did.
        const int before = r.size();
        const bool list = std::string_view(k) == "SyncArray" || std::string_view(k) == "AnhangArray";
        r.set(Key(k), list ? Value(Array()) : Value(true));  // the lists go when empty
        cleanAllQuit(r);
        EXPECT_FALSE(r.contains(Key(k))) << k;
        EXPECT_EQ(r.size(), before) << k;
    }
    // A record without any of them keeps everything.
    Dict plain = linkedRecord(1, QStringLiteral("A"));
    // A SyncArray with content is no leftover and must survive; only an empty one is stripped.
    plain.set(KEY("SyncArray"), Value(Array{1}));
    const int before = plain.size();
    cleanAllQuit(plain);
    EXPECT_EQ(plain.size(), before);
}

TEST_F(WorkingKeysTest, LoadStripsOnlyTheKeysOfTheLastRun)
{
    Dict r = linkedRecord(1);
    for (const char* k : {"Changed", "Mark", "OpenDialog", "GroupsBits", "Deleted"}) r.set(Key(k), Value(true));
    clearChangeOpen(r);
    EXPECT_EQ(r.size(), 2);  // Link and Deleted
}

TEST_F(WorkingKeysTest, PurgeKeepsDeletedRecordsOnlyWhileSyncStillNeedsThem)
{
    auto makeArray = [] {
        // Link 1 is merely changed, Link 2 is deleted, Link 3 is deleted but has a ChangeSet, and
        // Link 4 is untouched.
        Array a = recordsWithLinks({1, 2, 3, 4});
        a.at(0).toDict().set(KEY("Changed"), Value(true));
        a.at(1).toDict().set(KEY("Deleted"), Value(true));
        a.at(2).toDict().set(KEY("Deleted"), Value(true));
        a.at(2).toDict().set(KEY("ChangeSet"), Value(IndexSet{2}));
        return a;
    };
    Array alone = makeArray();
    // The result is the number of records removed. Without a station set, both deleted ones go,
    // leaving Links 1 and 4.
    EXPECT_EQ(purgeOnLoad(alone), 2);
    ASSERT_EQ(alone.size(), 2);
    EXPECT_FALSE(alone.at(0).toDict().contains(KEY("Changed")));

    // The station has to be set after the first purge, as it changes the outcome: Link 3 now stays
    // for its ChangeSet and moves up to place 1 once Link 2 is gone.
    setStation(1);
    Array network = makeArray();
    EXPECT_EQ(purgeOnLoad(network), 1);
    ASSERT_EQ(network.size(), 3);
    EXPECT_EQ(network.at(1).toDict().value(KEY("Link")).toInt64(), 3);
}

TEST_F(WorkingKeysTest, ANewRecordKeepsNothingOfItsTemplatesLife)
{
    Dict r = linkedRecord(1, QStringLiteral("Vorlage"));
    for (const char* k : {"OpenDialog", "Mark", "Changed", "Deleted", "IcalId", "AnhangArray", "ChangeSet",
                          "SyncArray", "ChangeTime", "OrgDataIdx", "Debug"})
        r.set(Key(k), Value(true));
    // The list keys hold true here, not empty arrays, so they must go whatever they contain.
    stripNewRecordCopy(r);
    EXPECT_EQ(r.size(), 2);  // Link (replaced by the store) and Name
}
