/*
 * Checks which number a new person gets from the NextPersNr setting and the numbers already in the
 * list. One test runs a table of starting situations, each on a fresh list; the other adds,
 * removes and renumbers persons in a single list, so each of its steps builds on the ones before.
 */
#include "contacts/ContactsFixture.h"
#include "contacts/store/PersonRemove.h"

#include <gtest/gtest.h>

using PersonNumbering = ContactsFixture;

TEST_F(PersonNumbering, NextNumber)
{
    // With NextPersNr above 0 the first free number from there on is expected: 100 with 100, 101
    // and 103 taken gives 102. With 0 it is one more than the highest number, so the same list
    // gives 104 and the gap stays open.
    struct Case {
        int64_t nextPersNr;
        std::vector<const char*> existing;
        std::vector<const char*> deleted;
        const char* given;
    } cases[] = {
        {0, {}, {}, "1"},
        {100, {"100", "101", "103"}, {}, "102"},
        {0, {"100", "101", "103"}, {}, "104"},
        {100, {"100", "101"}, {"102"}, "102"},  // numbers of deleted persons are free again
        {0, {"7", "A9", "12abc"}, {}, "13"},    // the leading digits count
        {0, {"-5", "Z"}, {}, "1"},              // none positive
        {50, {"10", "20"}, {}, "50"},
        {10, {"10", "11", "13", "12"}, {}, "14"},
    };
    for (const Case& c : cases) {
        freshPersons();
        prefSetLong(KEY("NextPersNr"), c.nextPersNr);
        for (const char* n : c.existing) add("x", n);
        for (const char* n : c.deleted) {
            // Added first and then softly removed, so the record is still in the list while its
            // number has to count as free.
            Dict d = add("deleted", n);
            removePerson(*pers, d, true);
        }
        Dict fresh = add("new");
        EXPECT_EQ(dicString(fresh, KEY("Nr")), c.given) << "NextPersNr " << c.nextPersNr << " after "
                                                        << (c.existing.empty() ? "" : c.existing.front());
        EXPECT_EQ(prefLong(KEY("NextPersNr"), -1), c.nextPersNr) << "the setting itself is not advanced";
    }
}

TEST_F(PersonNumbering, GapsCloseAndOpenAsPersonsComeAndGo)
{
    prefSetLong(KEY("NextPersNr"), 1);
    std::vector<Dict> people;
    for (int i = 0; i < 5; ++i) people.push_back(add("p"));
    EXPECT_EQ(numbers(), QStringList({"1", "2", "3", "4", "5"}));
    // 2 is freed by a soft removal and 4 by a final one. Both are handed out again, the lower
    // first, and with 1 to 5 taken once more the next number is 6.
    removePerson(*pers, people[1], true);
    removePerson(*pers, people[3], false);  // for good
    EXPECT_EQ(dicString(add("q"), KEY("Nr")), "2");
    EXPECT_EQ(dicString(add("r"), KEY("Nr")), "4");
    EXPECT_EQ(dicString(add("s"), KEY("Nr")), "6");
    // A number typed into a record closes its gap once the record is marked changed.
    Dict t = add("t");
    EXPECT_EQ(dicString(t, KEY("Nr")), "7");
    // Writing Nr straight into the record goes past the store, so setChanged has to follow. After
    // it 7 is free and 8 is taken: the next person gets 7 and the one after that skips to 9.
    dicSetString(t, KEY("Nr"), "8");
    pers->store().setChanged(t);
    EXPECT_EQ(dicString(add("u"), KEY("Nr")), "7");
    EXPECT_EQ(dicString(add("v"), KEY("Nr")), "9");
}
