/*
 * Exercises the conditions that decide whether a record belongs to a group, from the text the user
 * types to the comparison. A group dictionary holds the field's index, the operator and a value or
 * date. checkConditionGroup gets the record's value for that field through a callback of the
 * module and compares the two as doubles, so amounts are first brought from hundredths to units
 * and dates to day numbers. The editor side checks an input first and then applies it to the
 * group, which also names the group.
 */
#include "framework/conditions/Condition.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "framework/StoreFixture.h"

#include <gtest/gtest.h>

using ConditionTest = StoreFixture;

namespace {
// The two lists run in parallel. Umsatz at index 0 has a 0 and is compared as a number; Erinnerung
// at index 4 has a 2 and is compared as a date.
const ConditionFields personFields{{"Umsatz", "Gewinn", "PLZ", "Rech.-Datum", "Erinnerung"}, {0, 0, 0, 2, 2}};

Dict numberCondition(int64_t op, const QString& value)
{
    Dict g;
    dicSetBool(g, KEY("GroupCondition"), true);
    dicSetLong(g, KEY("ConditionField"), 0);
    dicSetLong(g, KEY("ConditionOperator"), op);
    dicSetString(g, KEY("ConditionValue"), value);
    return g;
}

// The turnover of a record, in hundredths, as the person module reads it.
std::optional<double> turnover(int64_t field, const Dict& r)
{
    if (field == 0) return conditionHundredths(dicMoney(r, KEY("Umsatz")));
    // A day number has no time of day, so two moments of one day compare as equal.
    if (field == 4) return double(dateToDayNumber(dicDate(r, KEY("RemindTime"))));
    // No value tells the check that the module does not read this field, which differs from a
    // value of 0.
    return std::nullopt;
}

Dict withTurnover(int64_t hundredths)
{
    Dict r;
    dicSetMoney(r, KEY("Umsatz"), hundredths);
    return r;
}
} // namespace

TEST_F(ConditionTest, ValuesAreReadAsGermanNumbersAndAnythingElseIsRefused)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A dot separates thousands only where the grouping fits: 1.000 is a thousand, 12.5 is twelve
    // and a half, and 1.00.0 is refused. 1e3 is refused too, although common number parsers accept
    // it.
    const Case cases[] = {
        {"1.000,50", 1000.5}, {"12,5", 12.5},  {"1.000", 1000.0}, {"12.5", 12.5},       {"-3", -3.0},
        {" 7 ", 7.0},         {",5", 0.5},     {"0,05", 0.05},    {"1.234.567,8", 1234567.8}, {"+4", 4.0},
        {"", std::nullopt},   {"abc", std::nullopt}, {"12a", std::nullopt}, {"1,2,3", std::nullopt},
        {"1e3", std::nullopt}, {"1.00.0", std::nullopt}, {"- 3", std::nullopt}, {"12 Euro", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto v = readConditionNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.value.has_value()) << c.text;
        // An optional must hold a value before it is read; a mismatch has been reported by the
        // line above.
        if (v && c.value) { EXPECT_DOUBLE_EQ(*v, *c.value) << c.text; }
    }
}

TEST_F(ConditionTest, EveryOperatorComparesWithTheGermanNumber)
{
    struct Case {
        int64_t op;
        int64_t recordHundredths;
        bool passes;
    };
    // The condition value "1.000,50" is 1000.50; the records' turnover is in hundredths.
    const Case cases[] = {
        {ConditionEqual, 100050, true},           {ConditionEqual, 100049, false},
        {ConditionNotEqual, 100050, false},       {ConditionNotEqual, 100051, true},
        {ConditionLess, 100049, true},            {ConditionLess, 100050, false},
        {ConditionGreaterOrEqual, 100050, true},  {ConditionGreaterOrEqual, 100049, false},
        {ConditionGreaterOrEqual, 100051, true},  {-1, 100050, false},
        {4, 100050, false},
    };
    // The amounts lie one hundredth around the bound: 100049 is 1000.49 and just misses it, 100050
    // meets it. The operators -1 and 4 let the record fail even at the equal amount.
    for (const Case& c : cases)
        EXPECT_EQ(checkConditionGroup(withTurnover(c.recordHundredths), numberCondition(c.op, QStringLiteral("1.000,50")),
                                      personFields, turnover),
                  c.passes)
            << c.op << " " << c.recordHundredths;
    // The old misreading of "1.000" as 1,0 is gone: 999 does not reach it.
    EXPECT_FALSE(checkConditionGroup(withTurnover(99900), numberCondition(ConditionGreaterOrEqual, QStringLiteral("1.000")),
                                     personFields, turnover));
    // 1250 hundredths are 12.5, the same as the German text.
    EXPECT_TRUE(checkConditionGroup(withTurnover(1250), numberCondition(ConditionEqual, QStringLiteral("12,5")),
                                    personFields, turnover));
}

TEST_F(ConditionTest, ADateConditionComparesDayNumbersSoTheTimeOfDayPlaysNoPart)
{
    Dict g;
    dicSetBool(g, KEY("GroupCondition"), true);
    dicSetLong(g, KEY("ConditionField"), 4);
    dicSetLong(g, KEY("ConditionOperator"), ConditionLess);
    const QDateTime morning(QDate(2026, 3, 10), QTime(6, 0));
    const QDateTime evening(QDate(2026, 3, 10), QTime(23, 0));
    // Compared as moments, 6:00 would be before 23:00 and the record would pass. As day numbers
    // both are equal, so less than fails until the record moves to the day before.
    g.set(KEY("ConditionDate"), Value(dateOfDateTime(evening)));
    Dict r;
    r.set(KEY("RemindTime"), Value(dateOfDateTime(morning)));
    EXPECT_FALSE(checkConditionGroup(r, g, personFields, turnover)) << "same day: not before";
    r.set(KEY("RemindTime"), Value(dateOfDateTime(morning.addDays(-1))));
    EXPECT_TRUE(checkConditionGroup(r, g, personFields, turnover));
}

TEST_F(ConditionTest, AGroupWithoutConditionPassesAndAnUnknownFieldFailsWithOneMessage)
{
    // An empty group asks for nothing, so even an empty record passes.
    EXPECT_TRUE(checkConditionGroup(Dict(), Dict(), personFields, turnover));
    // A turnover of 0 would equal this value, so the refusals below come from the field alone.
    Dict g = numberCondition(ConditionEqual, QStringLiteral("0"));
    dicSetLong(g, KEY("ConditionField"), 1);  // a field the module does not read
    prompts.expectMessage();
    EXPECT_FALSE(checkConditionGroup(withTurnover(0), g, personFields, turnover));
    EXPECT_FALSE(checkConditionGroup(withTurnover(0), g, personFields, turnover));
    // Both checks fail, but the message comes up just once; otherwise a long list would raise it
    // for each record.
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown.front().text, QStringLiteral("checkCondition: No keyConditionField"));
    // A stored value that is no number reads as 0.
    EXPECT_TRUE(checkConditionGroup(withTurnover(0), numberCondition(ConditionEqual, QStringLiteral("viel")), personFields,
                                    turnover));
}

TEST_F(ConditionTest, TheEditorTakesOnlyNumbersForNumberFieldsAndNamesTheGroup)
{
    // The day is handed in, so the test does not depend on the date it runs on.
    const int64_t today = dayNumberOfQDate(QDate(2026, 12, 19));
    ConditionInput in = conditionInputOf(Dict(), today);
    EXPECT_EQ(in.field, 0);
    EXPECT_EQ(in.op, ConditionEqual);
    EXPECT_EQ(in.value, QString());
    EXPECT_EQ(in.day, today);

    in.op = ConditionGreaterOrEqual;
    // Unlike a stored value, which reads as 0 when it is no number, typed text is refused here,
    // and so is an empty field.
    for (const char* bad : {"", "abc", "10 %"}) {
        in.value = QString::fromUtf8(bad);
        EXPECT_TRUE(conditionInputError(in, personFields).has_value()) << bad;
    }
    // The spaces are accepted and trimmed before the value is stored.
    in.value = QStringLiteral(" 1.000,50 ");
    ASSERT_FALSE(conditionInputError(in, personFields).has_value());
    Dict g;
    applyConditionInput(g, in, personFields);
    EXPECT_EQ(dicString(g, KEY("Name")), QStringLiteral("Bedingung: Umsatz ist größer oder gleich 1.000,50"));
    EXPECT_EQ(dicString(g, KEY("ConditionValue")), QStringLiteral("1.000,50"));
    EXPECT_EQ(dicLong(g, KEY("ConditionOperator")), ConditionGreaterOrEqual);
    // The fallback day is 0 here, so today can only have come from the group: the date is stored
    // even with a number condition.
    EXPECT_EQ(conditionInputOf(g, 0).day, today);

    // A date field takes any text in the hidden value field and names the date.
    in.field = 4;
    in.op = ConditionLess;
    in.value = QStringLiteral("abc");
    // The same text was refused above for the number field.
    EXPECT_FALSE(conditionInputError(in, personFields).has_value());
    applyConditionInput(g, in, personFields);
    EXPECT_EQ(dicString(g, KEY("Name")), QStringLiteral("Bedingung: Erinnerung ist kleiner 19.12.26"));
    EXPECT_EQ(dateToDayNumber(dicDate(g, KEY("ConditionDate"))), today);
}
