// VAT, rounding and currency conversion on cents.
#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"
#include "core/units/Currency.h"
#include "core/units/ExactRounding.h"
#include "core/units/Money.h"
#include "core/units/Vat.h"
#include "support/Fakes.h"

#include <cmath>
#include <limits>

namespace {
class Money : public GlobalsFixture {
protected:
    void TearDown() override
    {
        // The five-cent test ends with the switch on, so it is turned off here before the next
        // test calculates VAT.
        setFiveCentVat(false);
        GlobalsFixture::TearDown();
    }
};
} // namespace

TEST_F(Money, VatBothWays)
{
    // Rates are hundredths of a percent, so 1900 is 19 %. The net is gross * 10000 / (10000 +
    // rate): 119 * 10000 / 11900 = 100. At -10000 that divisor is zero, and the gross comes back
    // unchanged.
    struct Case {
        int64_t gross;
        int rate;
        int64_t net;
    } fromGross[] = {
        {119, 1900, 100}, {-119, 1900, -100}, {0, 1900, 0},   {500, 0, 500},
        {1, 1900, 1},     {-1, 1900, -1},     {107, 700, 100}, {5950, 1900, 5000},
        // 10 * 10000 / 11900 = 8.403 -> 8; 595 * 10000 / 11900 = 500 exactly
        {10, 1900, 8},    {595, 1900, 500},
        // an exact half rounds away from zero: 107 * 10000 / 20000 = 53.5 -> 54
        {107, 10000, 54}, {-107, 10000, -54},
        {500, -10000, 500},  // no net exists at -100 %
    };
    for (const Case& c : fromGross) {
        EXPECT_EQ(netFromGross(c.gross, c.rate), c.net) << c.gross << " @ " << c.rate;
        // The VAT is what the rounded net leaves of the gross, so the two add up again. For a
        // gross of 1 the net is 0.84, rounded to 1, and the VAT is 0.
        EXPECT_EQ(vatOfGross(c.gross, c.rate), c.rate == 0 ? 0 : c.gross - c.net);
    }
    EXPECT_EQ(vatOfGross(119, 1900), 19);
    // The other direction rounds the VAT and adds it to the net: 100 * 1900 / 10000 = 19, so 119.
    EXPECT_EQ(grossFromNet(100, 1900), 119);
    EXPECT_EQ(grossFromNet(-100, 1900), -119);
    EXPECT_EQ(grossFromNet(100, 0), 100);
    // No 16-bit divisor: a rate above 227.67 % still divides correctly.
    EXPECT_EQ(netFromGross(33000, 23000), 10000);
}

TEST_F(Money, FiveCentSwitchRoundsTheVatInStepsOfFive)
{
    // With the switch on, the VAT is rounded to a multiple of five and the gross is not: 1013 +
    // 190 = 1203. For a net of 100 the VAT of 19 is 3.8 steps, so 4 steps or 20.
    struct Case {
        int64_t net;
        int rate;
        int64_t normal, fiveCent;
    } cases[] = {
        {1013, 1900, 1205, 1203},  // VAT 192.47 -> 192, or 190
        {-1013, 1900, -1205, -1203},
        {100, 1900, 119, 120},     // 19 -> 20
        {1250, 2000, 1500, 1500},  // exactly 250
        {125, 2000, 150, 150},
        {1263, 1000, 1389, 1388},  // 126.3 -> 126, or 125
    };
    for (const Case& c : cases) {
        // The switch is still on from the previous row, so it has to be cleared before the normal
        // result is taken.
        setFiveCentVat(false);
        EXPECT_EQ(grossFromNet(c.net, c.rate), c.normal) << c.net;
        setFiveCentVat(true);
        EXPECT_EQ(grossFromNet(c.net, c.rate), c.fiveCent) << c.net;
    }
    // 1 % of 1250 is 12.5 cents or 2.5 steps, which become 3 steps and 15 cents.
    setFiveCentVat(true);
    EXPECT_TRUE(fiveCentVat());
    // 2.5 * 5 cents exactly: away from zero.
    EXPECT_EQ(vatOfNet(1250, 100), 15);
    EXPECT_EQ(vatOfNet(-1250, 100), -15);
}

TEST_F(Money, MulDivAndPercentRoundExactHalvesTowardZero)
{
    // The result is a * b / 10000. An exact half goes toward zero here, the opposite of the VAT
    // functions: 1.5 gives 1, while 1.5001 gives 2. Mixing up the two rules shifts amounts by a
    // cent.
    EXPECT_EQ(mulDiv10000(15000, 1), 1);
    EXPECT_EQ(mulDiv10000(15001, 1), 2);
    EXPECT_EQ(mulDiv10000(-15000, 1), -1);
    EXPECT_EQ(mulDiv10000(-15001, 1), -2);
    EXPECT_EQ(mulDiv10000(10000, 1900), 1900);
    EXPECT_EQ(mulDiv10000(0, 5), 0);
    EXPECT_EQ(mulDiv10000(INT64_MAX, INT64_MAX), INT64_MAX);  // saturates, never wraps

    // The same rule with the factor given in percent: 1 % of 150 is 1.5 and gives 1, 1 % of 151 is
    // 1.51 and gives 2.
    EXPECT_EQ(mulPercent(150, 1.0), 1);
    EXPECT_EQ(mulPercent(151, 1.0), 2);
    EXPECT_EQ(mulPercent(-150, 1.0), -1);
    EXPECT_EQ(mulPercent(100, 60.0), 60);
    EXPECT_EQ(mulPercent(250, 60.0), 150);
    // 0.1 counts as one tenth: 1500 * 0.1 = 150 exactly -> 1.5 -> 1.
    EXPECT_EQ(mulPercent(1500, 0.1), 1);
    // Just above a half rounds up: 50.005 / 100 (the old formula gave 0).
    EXPECT_EQ(mulPercent(5, 10.001), 1);
    EXPECT_EQ(mulPercent(417, 12.5), 52);  // 52.125
    // Extreme factors still give a defined result: NaN counts as zero, a tiny percentage rounds to
    // zero and a huge one stops at INT64_MAX.
    EXPECT_EQ(mulPercent(100, NAN), 0);
    EXPECT_EQ(mulPercent(100, 1e-300), 0);
    EXPECT_EQ(mulPercent(100, 1e300), INT64_MAX);
}

TEST_F(Money, RappenRounding)
{
    // Whole cents are 1 or 2 away from the nearest multiple of five, so there are no halves.
    // INT64_MAX ends in 807 and goes down 2 to 805. INT64_MIN ends in 808; its nearest multiple,
    // ending in 810, is outside the range, so it goes 3 toward zero instead.
    struct Case {
        int64_t in, out;
    } cases[] = {{12, 10}, {13, 15}, {-12, -10}, {-13, -15}, {10, 10}, {0, 0}, {14, 15}, {11, 10}, {-14, -15},
                 {INT64_MAX, INT64_MAX - 2}, {INT64_MIN, INT64_MIN + 3}};
    for (const Case& c : cases) EXPECT_EQ(roundToFiveCents(c.in), c.out) << c.in;
    EXPECT_EQ(roundRappen(13), 13);  // setting off
    // roundRappen passes the amount through until this setting is on and then agrees with
    // roundToFiveCents.
    prefSetBool(KEY("RappenRunden"), true);
    for (const Case& c : cases) EXPECT_EQ(roundRappen(c.in), c.out) << c.in;
}

TEST_F(Money, ExactDivisionRounding)
{
    // The last three columns are the three rounding modes. They part at halves, where 2.5 gives 3,
    // 2 and 2, and above them, where 2.75 gives 3, 3 and 2. A negative denominator moves its sign
    // to the result, and a zero denominator gives 0.
    struct Case {
        __int128 num, den;
        int64_t away, toward, cut;
    } cases[] = {
        {5, 2, 3, 2, 2},    {-5, 2, -3, -2, -2}, {5, -2, -3, -2, -2}, {7, 2, 4, 3, 3},
        {11, 4, 3, 3, 2},   {-11, 4, -3, -3, -2}, {1, 3, 0, 0, 0},     {2, 3, 1, 1, 0},
        {1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(divideRounded(c.num, c.den, Rounding::HalfAwayFromZero), c.away);
        EXPECT_EQ(divideRounded(c.num, c.den, Rounding::HalfTowardZero), c.toward);
        EXPECT_EQ(divideRounded(c.num, c.den, Rounding::TowardZero), c.cut);
    }
    // The factor is taken as the decimal number a user would write, 108 * 10^-2, so that later
    // products are exact.
    auto f = decimalFactorOf(1.08);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mantissa, 108);
    EXPECT_EQ(f->exponent, -2);
    // Infinity has no such form and gives no value, while zero is a valid factor with mantissa 0.
    EXPECT_FALSE(decimalFactorOf(INFINITY));
    EXPECT_EQ(decimalFactorOf(0.0)->mantissa, 0);
}

TEST_F(Money, CurrencyConversionWithAFactor)
{
    // The factor multiplies on the way from the other currency and divides on the way to it: 1000
    // * 1.08 = 1080 and back.
    prefSetDouble(KEY("EuroFaktor"), 1.08);
    EXPECT_EQ(fromOtherCurrency(1000), 1080);
    EXPECT_EQ(fromOtherCurrency(-1000), -1080);
    EXPECT_EQ(toOtherCurrency(1080), 1000);
    EXPECT_EQ(toOtherCurrency(0), 0);
    EXPECT_EQ(toOtherCurrency(1), 1);       // 0.926 -> 1
    // The second argument is the currency the amount is in, the third the one wanted. From 1 to 0
    // multiplies, from 0 to 1 divides, and equal numbers leave the amount alone.
    EXPECT_EQ(convertCurrency(1000, 1, 0), 1080);
    EXPECT_EQ(convertCurrency(1080, 0, 1), 1000);
    EXPECT_EQ(convertCurrency(1000, 1, 1), 1000);
    EXPECT_DOUBLE_EQ(euroFactorValue(1, 10.8), 10.8);
    // Works on doubles without rounding to cents: 10.8 / 1.08 = 10. For index 1 the value stays as
    // it is.
    EXPECT_DOUBLE_EQ(euroFactorValue(0, 10.8), 10.0);

    prefSetDouble(KEY("EuroFaktor"), 1.5);
    EXPECT_EQ(fromOtherCurrency(1), 2);    // 1.5 away from zero
    EXPECT_EQ(fromOtherCurrency(-1), -2);
    EXPECT_EQ(toOtherCurrency(3), 2);
    prefSetDouble(KEY("EuroFaktor"), 0.8);
    EXPECT_EQ(toOtherCurrency(2), 3);      // 2.5 away from zero
    EXPECT_EQ(toOtherCurrency(-2), -3);
    // 1.1 as a decimal: 105 * 1.1 = 115.5 exactly -> 116 (binary arithmetic gives 115.49999).
    prefSetDouble(KEY("EuroFaktor"), 1.1);
    EXPECT_EQ(fromOtherCurrency(105), 116);
}

TEST_F(Money, UnsetFactorConvertsNothingAndNeverDividesByZero)
{
    // A zero, negative, NaN or infinite factor counts as none: euroFactor returns 0 and the
    // conversions hand back their input.
    for (double factor : {0.0, -1.08, double(NAN), double(INFINITY)}) {
        // Starts without the factor of the previous round. For 0.0 nothing is stored, so that
        // round covers a missing key.
        prefs = Dict();
        if (factor != 0.0) prefSetDouble(KEY("EuroFaktor"), factor);
        EXPECT_EQ(euroFactor(), 0.0);
        EXPECT_EQ(fromOtherCurrency(1234), 1234);
        EXPECT_EQ(toOtherCurrency(1234), 1234);
        EXPECT_EQ(toOtherCurrency(0), 0);
        EXPECT_EQ(convertCurrency(1234, 0, 1), 1234);
        EXPECT_EQ(convertCurrency(1234, 1, 0), 1234);
        EXPECT_EQ(convertCurrency(1234, 1, 1), 1234);
        EXPECT_DOUBLE_EQ(euroFactorValue(0, 12.5), 12.5);
        EXPECT_TRUE(std::isfinite(euroFactorValue(0, 12.5)));
    }
}

TEST_F(Money, CurrencySymbols)
{
    // With no symbol stored the result is empty; index 1 reads SymbolEuro and index 0 SymbolCHF.
    EXPECT_EQ(currencySymbol(1), QString());
    prefs.set(KEY("SymbolEuro"), Value(QStringLiteral("EUR")));
    prefs.set(KEY("SymbolCHF"), Value(QStringLiteral("CHF")));
    EXPECT_EQ(currencySymbol(1), QStringLiteral("EUR"));
    EXPECT_EQ(currencySymbol(0), QStringLiteral("CHF"));
}

TEST_F(Money, VatSlotOfARate)
{
    EXPECT_EQ(vatIndexOfRate(1900), 2);
    EXPECT_EQ(vatIndexOfRate(0), 0);
    EXPECT_EQ(vatIndexOfRate(700), 1);
    // The message has to be announced before the call that shows it. 550 matches no VAT slot, so
    // the user sees the rate as 5,5% and the caller gets -1.
    prompts.expectMessage();
    EXPECT_EQ(vatIndexOfRate(550), -1);
    // ASSERT stops here when nothing was shown, because the next line reads the first entry.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("Mwstsatz 5,5% ist nicht eingestellt")));
}
