/*
 * Checks the two searches over a plain Array of records, by Link and by Name. Both return the
 * record and write its position through the pointer; on a miss they give a null Value and -1.
 */
#include "framework/store/RecordLookup.h"
#include "framework/StoreFixture.h"

#include <gtest/gtest.h>

using RecordLookupTest = StoreFixture;

TEST_F(RecordLookupTest, Dic4LinkFindsTheFirstRecordAndSaysWhenNothingIsThere)
{
    Array a = recordsWithLinks({3, 7, 7});
    // Starts at a value no search gives, so that the position seen afterwards must have been
    // written by the call.
    int index = 99;
    Value v = dic4Link(a, 7, &index);
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(v.sameAs(a.at(1)));
    for (int64_t missing : {0, 4, -1}) {
        EXPECT_TRUE(dic4Link(a, missing, &index).isNull());
        EXPECT_EQ(index, -1);
    }
    EXPECT_TRUE(dic4Link(Array(), 1, &index).isNull());
}

TEST_F(RecordLookupTest, RecordForNameMatchesExactlyAndWithinTheSet)
{
    Array a = recordsWithLinks({1, 2, 3});
    a.at(1).toDict().set(KEY("Name"), Value(QStringLiteral("Kunde")));
    a.at(2).toDict().set(KEY("Name"), Value(QStringLiteral("Kunde")));
    int index = -5;
    EXPECT_TRUE(recordForName(a, QStringLiteral("Kunde"), nullptr, &index).sameAs(a.at(1)));
    EXPECT_EQ(index, 1);
    // With a set, the match at position 1 (Link 2) is passed over for the one with Link 3; nullptr
    // means no restriction.
    IndexSet only3{3};
    EXPECT_TRUE(recordForName(a, QStringLiteral("Kunde"), &only3, &index).sameAs(a.at(2)));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(recordForName(a, QStringLiteral("kunde"), nullptr, &index).isNull());
    EXPECT_EQ(index, -1);
}
