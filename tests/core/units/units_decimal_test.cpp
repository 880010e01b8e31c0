// Reading and writing numbers in the German form.
#include "core/state/Globals.h"
#include "core/units/AmountText.h"
#include "core/units/DecimalText.h"
#include "support/Fakes.h"

#include <cmath>

namespace {
// Adds nothing to GlobalsFixture but gives these tests a suite name of their own.
class DecimalText : public GlobalsFixture {};
} // namespace

TEST_F(DecimalText, ReadsTypedAndWrittenNumbers)
{
    // Two readers get the same text. The hundredths are rounded with an exact half going away from
    // zero, while the value keeps the further decimals: "12,345" gives 1235 and 12.345, "12,344"
    // gives 1234.
    struct Case {
        const char* text;
        int64_t hundredths;
        double value;
    } cases[] = {
        {"12,345", 1235, 12.345},
        {"-12,345", -1235, -12.345},
        {"\u221212,345", -1235, -12.345},  // typographic minus
        {"12,344", 1234, 12.344},
        {"1.234,50", 123450, 1234.5},     // grouped German amount
        {"-1.234,50", -123450, -1234.5},
        {"1.234.567,89", 123456789, 1234567.89},
        {"1.234", 123400, 1234},          // a group of three after the dot
        {"12.345.678", 1234567800, 12345678},
        {"12.5", 1250, 12.5},             // no group: the dot is a decimal point
        {"1.2345", 123, 1.2345},
        {"1234.567", 123457, 1234.567},   // more than three digits before the dot: no grouping
        {"0.500", 50, 0.5},               // a leading 0 is no group
        {"0,005", 1, 0.005},
        {"0,0049", 0, 0.0049},
        {"-0,005", -1, -0.005},
        {",5", 50, 0.5},
        {"5,", 500, 5},
        {"  7,25 EUR", 725, 7.25},         // leading blanks, trailing text
        {"+3", 300, 3},
        {"1e3", 100000, 1000},
        {"1,5E-2", 2, 0.015},
        {"2e", 200, 2},
        {"1.23,5", 123, 1.23},            // the first point ends the whole part
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {".", 0, 0},
        {"99999999999999999999", INT64_MAX, 1e20},
        {"-99999999999999999999", -INT64_MAX, -1e20},
        {"1e400", INT64_MAX, INFINITY},
        {"1e-400", 0, 0},
    };
    for (const Case& c : cases) {
        // The typographic minus takes three bytes in UTF-8, so fromLatin1 would turn it into three
        // wrong characters.
        QString t = QString::fromUtf8(c.text);
        // Too large a number stops at the end of the range instead of wrapping. The negative end
        // is -INT64_MAX, not INT64_MIN, so both signs mirror each other.
        EXPECT_EQ(decimalToHundredths(t), c.hundredths) << c.text;
        // EXPECT_DOUBLE_EQ allows a few units in the last place, and it takes two infinities of
        // the same sign as equal, which the "1e400" row needs.
        EXPECT_DOUBLE_EQ(decimalToDouble(t), c.value) << c.text;
    }
    // A null QString reads as zero, just like the empty text in the table.
    EXPECT_EQ(decimalToDouble(QString()), 0.0);
}

TEST_F(DecimalText, ExactHundredthsWhereDoubleArithmeticMissesHalves)
{
    // 1.005 * 100 is 100.49999... in binary: the exact reader still sees the half.
    EXPECT_EQ(decimalToHundredths(QStringLiteral("1,005")), 101);
    // The double nearest to 2.675 lies slightly below it, so rounding has to work on the written
    // digits: 267.5 becomes 268, and with a minus -268.
    EXPECT_EQ(decimalToHundredths(QStringLiteral("2,675")), 268);
    EXPECT_EQ(decimalToHundredths(QStringLiteral("-2,675")), -268);
    // This is INT64_MAX written as hundredths, the largest amount that still fits. A double has 53
    // bits for the digits and could not hold the 19 needed here.
    EXPECT_EQ(decimalToHundredths(QStringLiteral("92233720368547758,07")), INT64_MAX);
}

TEST_F(DecimalText, WritesGermanForms)
{
    // Both points between digits turn into commas and the words around them stay.
    EXPECT_EQ(localizeDecimal(QStringLiteral("1.5 und 2.25")), QStringLiteral("1,5 und 2,25"));
    EXPECT_EQ(doubleText(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(doubleText(0.1), QStringLiteral("0,1"));
    EXPECT_EQ(doubleText(2), QStringLiteral("2"));
    // Twelve significant digits are written. 1e15 needs more places than that and goes into
    // exponent form, and a third ends after twelve threes.
    EXPECT_EQ(doubleText(1e15), QStringLiteral("1e+15"));
    EXPECT_EQ(doubleText(1.0 / 3), QStringLiteral("0,333333333333"));

    // Trailing zeros are dropped, so 150 is "1,5" and 1200 is "12". For -5 the whole part is 0 and
    // cannot carry the sign, which must be written separately. INT64_MIN has no positive
    // counterpart in int64_t, so its digits cannot come from a plain negation.
    struct Case {
        int64_t v;
        const char* text;
    } hundredths[] = {{150, "1,5"}, {-5, "-0,05"}, {1200, "12"}, {0, "0"}, {123456, "1234,56"},
                      {INT64_MIN, "-92233720368547758,08"}};
    for (const Case& c : hundredths) EXPECT_EQ(hundredthsText(c.v), QString::fromUtf8(c.text)) << c.v;
}

TEST_F(DecimalText, AmountTexts)
{
    // Amounts keep two decimals, unlike hundredthsText. The symbol stands in front, before the
    // minus, with one blank after it; an empty symbol leaves no blank.
    struct Case {
        int64_t cents;
        const char* symbol;
        bool grouped;
        const char* text;
    } cases[] = {
        {123450, "", true, "1.234,50"},       {123450, "", false, "1234,50"},
        {-123450, "EUR", true, "EUR -1.234,50"}, {-5, "", false, "-0,05"},
        {0, "", true, "0,00"},                {100, "€", false, "€ 1,00"},
        {99, "", true, "0,99"},               {123456789012, "", true, "1.234.567.890,12"},
        {100000, "Fr.", false, "Fr. 1000,00"},   // the symbol keeps its point
        {INT64_MIN, "", true, "-92.233.720.368.547.758,08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amountText(c.cents, QString::fromUtf8(c.symbol), c.grouped), QString::fromUtf8(c.text)) << c.cents;
}

TEST_F(DecimalText, EveryWrittenAmountReadsBack)
{
    // Writer and reader must agree on what a point means. 100000 cents are "1.000,00" when grouped
    // and "1000,00" when not, and both must come back as 100000.
    for (int64_t cents : {int64_t(0), int64_t(1), int64_t(-1), int64_t(99), int64_t(100), int64_t(123450),
                          int64_t(-123450), int64_t(100000), int64_t(999999999), int64_t(123456789012345)}) {
        for (bool grouped : {true, false}) {
            QString t = amountText(cents, QString(), grouped);
            EXPECT_EQ(decimalToHundredths(t), cents) << t.toStdString();
        }
        // Without the dropped zeros 100000 is just "1000", which has no point that could be
        // mistaken for a decimal one.
        EXPECT_EQ(decimalToHundredths(hundredthsText(cents)), cents);
    }
    // These values need at most twelve significant digits, so doubleText loses nothing. 1e15 comes
    // back through its exponent, "1e+15".
    for (double v : {1234.5, 0.001, 1234567.125, -42.0, 1e15, 3.14159})
        EXPECT_DOUBLE_EQ(decimalToDouble(doubleText(v)), v);
    // groupedNumberText keeps three decimals, so the values chosen here have no more than that.
    for (double v : {1234.5, 1234567.0, -42.25, 0.125})
        EXPECT_DOUBLE_EQ(decimalToDouble(groupedNumberText(v)), v) << groupedNumberText(v).toStdString();
}

TEST_F(DecimalText, GroupedNumbers)
{
    EXPECT_EQ(groupedNumberText(1234.5), QStringLiteral("1.234,5"));
    EXPECT_EQ(groupedNumberText(1234567), QStringLiteral("1.234.567"));
    EXPECT_EQ(groupedNumberText(2.12345), QStringLiteral("2,123"));
    // The value rounds to zero and must then lose its minus too, or "-0" would be shown.
    EXPECT_EQ(groupedNumberText(-0.0001), QStringLiteral("0"));
    EXPECT_EQ(groupedNumberText(-1234.25), QStringLiteral("-1.234,25"));
}

TEST_F(DecimalText, FixedGermanEvenWhenTheGlobalsSaySomethingElse)
{
    // With this locale 1234.5 would come out as "1,234.5", which the reader would take for 1.234.
    g.numberFormatter = QLocale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(groupedNumberText(1234.5), QStringLiteral("1.234,5"));
    EXPECT_EQ(amountText(123450, QString(), true), QStringLiteral("1.234,50"));
}

// A typed number is read only when the text is that number and nothing else.
TEST_F(DecimalText, ATypedNumberIsReadWholeOrNotAtAll)
{
    // The units column is text allowed after the number, and whole tells whether the value has no
    // fraction. The value decides, not the spelling: "2,00" is whole, and so is "1,5e3", which is
    // 1500.
    const struct {
        const char* text;
        const char16_t* units;
        bool read;
        bool whole;
    } cases[] = {
        {"12,5", u"", true, false},      {" 1.234,50 ", u"", true, false}, {"1.000", u"", true, true},
        {"2,00", u"", true, true},       {"-7", u"", true, true},          {"1,5e3", u"", true, true},
        {"12,5x", u"", false, false},    {"abc", u"", false, false},       {"1.2.3", u"", false, false},
        {"1.234.5", u"", false, false},  {"1e", u"", false, false},        {"-", u"", false, false},
        {"", u"", false, false},         {"12 5", u"", false, false},      {"12,5 %", u"", false, false},
        {"12,5 %", u"%", true, false},   {"12,5%%", u"%", false, false},   {"3 €", u"€", true, true},
    };
    for (const auto& c : cases) {
        // Stricter than decimalToHundredths, which stops at the first character it cannot use and
        // keeps what came before. Here blanks around the number pass, but "12,5x" gives no number,
        // and a unit may stand there once, not twice.
        const std::optional<DecimalNumber> n = readEntireDecimal(QString::fromUtf8(c.text), QStringView(c.units));
        EXPECT_EQ(n.has_value(), c.read) << c.text;
        if (n) {
            EXPECT_EQ(isWholeNumber(*n), c.whole) << c.text;
        }
    }
    // What is read whole has the value the fields read from it.
    EXPECT_EQ(decimalToHundredths(QStringLiteral("1.234,50")), 123450);
}
