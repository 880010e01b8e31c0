/*
 * Checks the typed access to the global prefs: what a getter stores, how wide money is kept and
 * what removes a key. Each test starts from an empty Dict, so defaults stored by one test cannot
 * reach the next.
 */
#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"

#include <gtest/gtest.h>

class PrefAccess : public testing::Test {
protected:
    void SetUp() override { prefs = Dict(); }
};

TEST_F(PrefAccess, GettersStoreTheirFirstDefault)
{
    EXPECT_EQ(prefLong(KEY("N"), 5), 5);
    // The 5 stored by the first call wins over the new default 9.
    EXPECT_EQ(prefLong(KEY("N"), 9), 5);
    EXPECT_FALSE(prefBool(KEY("B"), false));
    EXPECT_TRUE(prefHas(KEY("B"))) << "NO is stored, not removed";
    EXPECT_EQ(prefDouble(KEY("D"), 1.5), 1.5);
    EXPECT_EQ(prefString(KEY("S"), "a"), "a");
    EXPECT_EQ(prefString(KEY("S"), "b"), "a");
    EXPECT_EQ(prefString(KEY("None")), QString());
    EXPECT_FALSE(prefHas(KEY("None"))) << "a nil default stores nothing";
    prefArray(KEY("A")).append(Value(1));
    EXPECT_EQ(prefArray(KEY("A")).size(), 1);
}

TEST_F(PrefAccess, MoneyWidth)
{
    // The bounds are symmetric: -2147483647 is kept in 32 bits, but -2147483648 already takes 64.
    struct Case {
        int64_t v;
        ValueType kind;
    } cases[] = {{2147483647LL, ValueType::Int32}, {2147483648LL, ValueType::Int64},
                 {-2147483647LL, ValueType::Int32}, {-2147483648LL, ValueType::Int64}, {0, ValueType::Int32}};
    for (const Case& c : cases) {
        prefSetMoney(KEY("M"), c.v);
        EXPECT_EQ(prefs.value(KEY("M")).type(), c.kind) << c.v;
        EXPECT_EQ(prefMoney(KEY("M"), 1), c.v);
    }
    EXPECT_EQ(prefMoney(KEY("New"), 3'000'000'000LL), 3'000'000'000LL);
    EXPECT_EQ(prefs.value(KEY("New")).type(), ValueType::Int64);
}

TEST_F(PrefAccess, SettersAndToggle)
{
    prefSetLong(KEY("L"), 0);
    EXPECT_TRUE(prefHas(KEY("L")));
    // A null is ignored here, whereas prefSetValue removes the key.
    prefSetObjectIfAny(KEY("L"), Value());
    EXPECT_TRUE(prefHas(KEY("L")));
    prefSetValue(KEY("L"), Value());
    EXPECT_FALSE(prefHas(KEY("L")));
    EXPECT_TRUE(prefToggleBool(KEY("T"), false));
    // Flips the stored true; the default counted for the first call only.
    EXPECT_FALSE(prefToggleBool(KEY("T"), false));
}

TEST_F(PrefAccess, TextKeyHoldingANumber)
{
    prefSetLong(KEY("S"), 42);
    EXPECT_EQ(prefString(KEY("S"), "x"), "42");
}
