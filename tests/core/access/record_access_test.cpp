/*
 * Checks the typed access to the fields of a record Dict. Getters of plain values leave the record
 * alone, while container getters create and store what they return. Setters drop a field instead
 * of storing zero, false or an empty text, so a missing key and an empty value read the same. Some
 * setters also report a change, each by its own measure, and the width of a stored number can
 * depend on the field that was there before.
 */
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"

#include <gtest/gtest.h>

TEST(RecordAccess, MissingKeysReadEmpty)
{
    Dict d;
    EXPECT_FALSE(dicBool(d, KEY("F")));
    EXPECT_EQ(dicLong(d, KEY("L")), 0);
    EXPECT_EQ(dicDouble(d, KEY("D")), 0.0);
    EXPECT_EQ(dicString(d, KEY("S")), QString());
    EXPECT_TRUE(dicAttributedString(d, KEY("A")).isEmpty());
    EXPECT_EQ(dayNumberOfDate(dicDate(d, KEY("T"))), 0);
    EXPECT_EQ(d.size(), 0) << "getters of plain values store nothing";
}

TEST(RecordAccess, SettersRemoveOnEmpty)
{
    Dict d;
    dicSetLong(d, KEY("L"), 0);
    EXPECT_FALSE(dicHas(d, KEY("L")));
    dicSetLong(d, KEY("L"), 5);
    EXPECT_EQ(d.value(KEY("L")).type(), ValueType::Int64);
    // 5 - 5 gives 0, and a sum of zero removes the field just as setting 0 does.
    dicAddLong(d, KEY("L"), -5);
    EXPECT_FALSE(dicHas(d, KEY("L")));

    dicSetBool(d, KEY("B"), true);
    EXPECT_EQ(d.value(KEY("B")).type(), ValueType::Bool);
    dicSetBool(d, KEY("B"), false);
    EXPECT_FALSE(dicHas(d, KEY("B")));

    dicSetDouble(d, KEY("D"), 0.5);
    // 0.5 is exact in binary, so the sum is exactly 0 and the field goes.
    dicAddDouble(d, KEY("D"), -0.5);
    EXPECT_FALSE(dicHas(d, KEY("D")));

    dicSetMoney(d, KEY("M"), 3'000'000'000LL);
    dicAddMoney(d, KEY("M"), 1);
    EXPECT_EQ(dicMoney(d, KEY("M")), 3'000'000'001LL);

    dicSetString(d, KEY("S"), QString());
    EXPECT_FALSE(dicHas(d, KEY("S")));
    dicSetOrRemove(d, KEY("O"), Value(1));
    dicSetOrRemove(d, KEY("O"), Value());
    EXPECT_FALSE(dicHas(d, KEY("O")));
}

TEST(RecordAccess, StringLineBreaksBecomeBars)
{
    Dict d;
    // "\r\n" counts as one break, and the break at the end leaves no bar.
    dicSetString(d, KEY("S"), QStringLiteral("eins\r\nzwei\n"), true);
    EXPECT_EQ(dicString(d, KEY("S")), "eins|zwei");
    dicSetString(d, KEY("S"), QStringLiteral("a\rb\nc"), true);
    EXPECT_EQ(dicString(d, KEY("S")), "a|b|c");
    // Nothing is left of a lone break, so the field is removed like any empty text.
    dicSetString(d, KEY("S"), QStringLiteral("\n"), true);
    EXPECT_FALSE(dicHas(d, KEY("S")));
    dicSetString(d, KEY("S"), QStringLiteral("a\nb"), false);
    EXPECT_EQ(dicString(d, KEY("S")), "a\nb");
}

TEST(RecordAccess, StringChanged)
{
    Dict d;
    EXPECT_FALSE(dicSetStringChanged(d, KEY("S"), QString()));
    EXPECT_TRUE(dicSetStringChanged(d, KEY("S"), "x"));
    EXPECT_FALSE(dicSetStringChanged(d, KEY("S"), "x"));
    EXPECT_TRUE(dicSetStringChanged(d, KEY("S"), QString()));
    EXPECT_FALSE(dicHas(d, KEY("S")));
}

TEST(RecordAccess, DateChangeNeedsMoreThanTwoHours)
{
    Date base = dateOfDayNumber(44000);
    struct Case {
        // In seconds. Two hours are 7200; -7200.9 still counts as unchanged and -7201 does not, so
        // a fraction above the limit is not enough.
        double shift;
        bool changed;
    } cases[] = {{0, false}, {7200, false}, {-7200.9, false}, {7201, true}, {-7201, true}};
    for (const Case& c : cases) {
        Dict d;
        dicSetDate(d, KEY("T"), base);
        Date moved{base.secondsSince2001 + c.shift};
        EXPECT_EQ(dicSetDate(d, KEY("T"), moved), c.changed) << c.shift;
        EXPECT_EQ(dicDate(d, KEY("T")), moved) << "the new date is stored either way";
    }
    Dict d;
    EXPECT_FALSE(dicSetDate(d, KEY("T"), nullptr)) << "both absent";
    EXPECT_TRUE(dicSetDate(d, KEY("T"), base));
    EXPECT_TRUE(dicSetDate(d, KEY("T"), dateOfDayNumber(0))) << "day 0 removes the date";
    EXPECT_FALSE(dicHas(d, KEY("T")));
}

TEST(RecordAccess, ContainerGettersCreateAndShare)
{
    Dict d;
    Array a = dicArray(d, KEY("A"));
    // Appended through the returned handle, without setting the field again.
    a.append(Value(1));
    EXPECT_EQ(dicArray(d, KEY("A")).size(), 1) << "the stored array is the one returned";
    dicIndexSet(d, KEY("G")).add(7);
    EXPECT_TRUE(dicIndexSet(d, KEY("G")).contains(7));
    dicDict(d, KEY("X")).set(KEY("y"), Value(2));
    EXPECT_EQ(dicLong(dicDict(d, KEY("X")), KEY("y")), 2);
}

TEST(RecordAccess, NonNumberReadsZero)
{
    Dict d;
    d.set(KEY("L"), Value("12"));
    // Text is not parsed: "12" reads 0, not 12.
    EXPECT_EQ(dicLong(d, KEY("L")), 0);
    EXPECT_TRUE(dicSetValueChanged(d, KEY("L"), Value()));
    EXPECT_FALSE(dicSetValueChanged(d, KEY("L"), Value()));
    EXPECT_TRUE(dicSetValueChanged(d, KEY("L"), Value(1)));
    // The result tells of a field that appears or vanishes, not of a new value: 1 replaced by 2
    // gives false.
    EXPECT_FALSE(dicSetValueChanged(d, KEY("L"), Value(2)));
}

TEST(RecordAccess, SetLongKeepsA32BitFieldWhileTheValueFits)
{
    // The field's present type decides the width: a 32-bit one stays so down to -2147483648 and
    // widens at 2147483648. A new field or a flag becomes 64-bit, even for 5 or 2.
    struct Case {
        const char* what;
        Value before;  // null: no field yet
        int64_t set;
        ValueType after;
    } cases[] = {
        {"new field", Value(), 5, ValueType::Int64},
        {"32-bit field, fits", Value::int32(7), -2147483648LL, ValueType::Int32},
        {"32-bit field, too large", Value::int32(7), 2147483648LL, ValueType::Int64},
        {"64-bit field, small value", Value::int64(7), 3, ValueType::Int64},
        {"flag", Value(true), 2, ValueType::Int64},
    };
    for (const Case& c : cases) {
        Dict d;
        if (!c.before.isNull()) d.set(KEY("Feld"), c.before);
        dicSetLong(d, KEY("Feld"), c.set);
        EXPECT_EQ(d.value(KEY("Feld")).type(), c.after) << c.what;
        EXPECT_EQ(dicLong(d, KEY("Feld")), c.set) << c.what;
    }
    Dict d{{KEY("Betrag"), Value::int32(100)}};
    dicAddMoney(d, KEY("Betrag"), 50);
    EXPECT_EQ(d.value(KEY("Betrag")).type(), ValueType::Int32) << "money added through dicSetLong";
    EXPECT_EQ(dicMoney(d, KEY("Betrag")), 150);
}
