/*
 * Builds a small set of books around one depot account and checks the yearly performance rows
 * calculated from its bookings. Each test books prices, share totals, dividends and fees through
 * one helper, has the rows calculated and picks a row by its year. Expected values are spelled out
 * as formulas over the booked numbers, so a changed formula shows as a difference. The last test
 * runs the calculation over the whole books, which also writes results into the account's
 * dictionary and needs the journal in ascending date order.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/invest/Performance.h"

#include <gtest/gtest.h>

// A depot (Link 50) whose bookings carry shares and price, the dividend
// account (Link 60) and the fee account (Link 61) by their default names.
class PerformanceTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        addGruppe(1, 1, 10);
        addGruppe(2, 0, 40);
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank");
        const int depot = addKonto(50, kontoGeldkto | kontoAnfEuro, "Depot");
        Dict d = konten().dict(depot);
        // The depot is the only account given a WKN here, and the last test expects exactly one
        // account in its result.
        dicSetString(d, KEY("WKN"), "A0RPWH");
        addKonto(60, kontoEinnahme, "Dividende");
        addKonto(61, 0, "Depotgebühren/Ausgabeaufschlag");
    }
    // A booking on the depot with its contra account and the keys it carries.
    int book(int y, int m, int d, int64_t cents, int32_t gegen, double kurs, double anteile = 0,
             uint16_t bBit = buchEuro)
    {
        const int i = addBuchung(day(y, m, d), cents, 50, gegen, 0, -1, bBit);
        // The Dict shares its data with the journal's own, so keys set here reach the booking
        // without being stored back.
        Dict dic = journal().dict(i);
        // Zero means "leave the key out", so this helper cannot book an explicit price or share
        // total of 0.
        if (kurs != 0) dicSetDouble(dic, KEY("Kurs"), kurs);
        if (anteile != 0) dicSetDouble(dic, KEY("SumAnteile"), anteile);
        return i;
    }
    Array rows() { return calcPerformance1WKN(books(), 50, 60, 61); }
    // The empty start row is scanned as well but matches none of the years asked for. A missing
    // year is recorded as a failure and answered with an empty Dict, so the test runs on and its
    // later checks fail too.
    static Dict rowOf(const Array& rows, int year)
    {
        for (int i = 0; i < rows.size(); ++i)
            if (dicLong(rows.at(i).toDict(), KEY("Year")) == year) return rows.at(i).toDict();
        ADD_FAILURE() << "no row for " << year;
        return Dict();
    }
    Dict depotDict() { return konten().dict(konten().findKontoByLink(50, true)); }
};

TEST_F(PerformanceTest, RowsStartWithTheFirstYearBookedAndLookBackByYear)
{
    // "SumAnteile" is the total held, not a change: 2016 repeats 10 and the value is 10 * 110 =
    // 1100, not 20 * 110. The later bookings with amount 0 only bring a new price.
    book(2015, 3, 1, 100000, 1, 100, 10);
    book(2016, 3, 1, 0, 1, 110, 10);
    book(2016, 6, 1, 5000, 60, 110);  // dividend 50.00
    book(2016, 7, 1, 250, 61, 0);     // fee 2.50
    book(2017, 3, 1, 0, 1, 121, 10);
    book(2018, 3, 1, 0, 1, 133.1, 10);
    const Array r = rows();
    ASSERT_EQ(r.size(), 5);  // start, 2015, 2016, 2017, 2018
    // Row 0 is an empty start row, so the year rows begin at index 1.
    EXPECT_TRUE(r.at(0).toDict().isEmpty());
    EXPECT_EQ(dicLong(r.at(1).toDict(), KEY("Year")), 2015);

    const Dict y15 = rowOf(r, 2015);
    EXPECT_DOUBLE_EQ(dicDouble(y15, KEY("Anteile")), 10);
    EXPECT_DOUBLE_EQ(dicDouble(y15, KEY("Kurs")), 100);
    EXPECT_DOUBLE_EQ(dicDouble(y15, KEY("Wert")), 1000);
    EXPECT_DOUBLE_EQ(dicDouble(y15, KEY("WertDivAcc")), 100);
    EXPECT_FALSE(dicHas(y15, KEY("Jahr1")));  // no 2014
    EXPECT_FALSE(dicHas(y15, KEY("DivProz")));  // no dividend: 0 is left out

    const Dict y16 = rowOf(r, 2016);
    // The dividend is turned into shares at the price of its booking: 50 / 110 is about 0.4545.
    const double divAnteile = 50.0 / 110;
    EXPECT_DOUBLE_EQ(dicDouble(y16, KEY("Dividende")), 50);
    EXPECT_DOUBLE_EQ(dicDouble(y16, KEY("DivAnteile")), divAnteile);
    EXPECT_DOUBLE_EQ(dicDouble(y16, KEY("Gebuehren")), 2.5);
    EXPECT_DOUBLE_EQ(dicDouble(y16, KEY("SumDividende")), 50);
    // Value plus dividend, 1100 + 50; the fee of 2.50 is not taken off.
    EXPECT_DOUBLE_EQ(dicDouble(y16, KEY("WertDivid")), 1150);
    // The dividend shares raise the price by a factor: 110 * (0.004545 + 1) = 110.50. Against the
    // 100 of 2015 this makes "Jahr1" 10.5.
    EXPECT_DOUBLE_EQ(dicDouble(y16, KEY("WertDivAcc")), 110 * (divAnteile / 100 + 1));
    EXPECT_DOUBLE_EQ(dicDouble(y16, KEY("DivProz")), 50.0 * 100 / 1100);
    EXPECT_DOUBLE_EQ(dicDouble(y16, KEY("Jahr1")), (110 * (divAnteile / 100 + 1) - 100) * 100 / 100);
    EXPECT_FALSE(dicHas(y16, KEY("Jahr3")));

    const Dict y17 = rowOf(r, 2017);
    EXPECT_DOUBLE_EQ(dicDouble(y17, KEY("DivSumProz")), 50.0 * 100 / 1100);  // the years before
    EXPECT_DOUBLE_EQ(dicDouble(y17, KEY("SumDividende")), 50);

    const Dict y18 = rowOf(r, 2018);
    // The factor earned in 2016 still applies two years later: 133.1 * 1.004545 is about 133.71.
    // The gain over 2015 is divided by three, giving about 11.24 a year.
    const double acc18 = 133.1 * (divAnteile / 100 + 1);
    EXPECT_DOUBLE_EQ(dicDouble(y18, KEY("Jahr3")), (acc18 - 100) * 100 / 100 / 3);  // against 2015
    EXPECT_FALSE(dicHas(y18, KEY("Jahr10")));
}

TEST_F(PerformanceTest, AYearWithoutBookingsHasNoRowAndBreaksTheOneYearLookBack)
{
    book(1997, 3, 1, 0, 1, 90, 5);  // before 1999: in no row
    book(2019, 3, 1, 0, 1, 100, 10);
    addBuchung(day(2020, 5, 1), 1000, 1, 60);  // another account's booking still opens the year
    book(2022, 3, 1, 0, 1, 120, 10);
    const Array r = rows();
    // The empty start row plus 2019, 2020 and 2022.
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(dicLong(r.at(1).toDict(), KEY("Year")), 2019);
    EXPECT_EQ(dicLong(r.at(2).toDict(), KEY("Year")), 2020);
    EXPECT_EQ(dicLong(r.at(3).toDict(), KEY("Year")), 2022);
    EXPECT_FALSE(dicHas(rowOf(r, 2020), KEY("Kurs")));
    EXPECT_FALSE(dicHas(rowOf(r, 2022), KEY("Jahr1")));  // 2021 has no row
    EXPECT_DOUBLE_EQ(dicDouble(rowOf(r, 2022), KEY("Jahr3")), (120.0 - 100) * 100 / 100 / 3);  // against 2019
    EXPECT_DOUBLE_EQ(dicDouble(rowOf(r, 2020), KEY("Jahr1")), -100);  // no price that year
}

TEST_F(PerformanceTest, AValueOfZeroGivesNoDividendPercentage)
{
    book(2020, 3, 1, 0, 1, 100);         // a price, no shares: "Wert" 0
    book(2020, 6, 1, 4000, 60, 100);      // dividend 40.00
    const Dict y = rowOf(rows(), 2020);
    // Zero results are left out of the row, so the missing key stands for the value 0 that the
    // percentage would have to be divided by.
    EXPECT_FALSE(dicHas(y, KEY("Wert")));
    EXPECT_DOUBLE_EQ(dicDouble(y, KEY("Dividende")), 40);
    EXPECT_FALSE(dicHas(y, KEY("DivProz")));
}

TEST_F(PerformanceTest, TheOtherCurrencyIsConvertedFromItsCents)
{
    prefSetDouble(KEY("EuroFaktor"), 2.0);
    book(2020, 3, 1, 0, 1, 200, 10, 0);  // a price of 200 in the other currency
    // Rounding happens on whole cents: 101 / 2 = 50.5 becomes 51, so 0.51 and not 0.505.
    book(2020, 6, 1, 101, 60, 200, 0, 0);   // 1.01 in the other currency: 0.51 (half away from zero)
    const Dict y = rowOf(rows(), 2020);
    EXPECT_DOUBLE_EQ(dicDouble(y, KEY("Kurs")), 100);
    EXPECT_DOUBLE_EQ(dicDouble(y, KEY("Dividende")), 0.51);
    EXPECT_DOUBLE_EQ(dicDouble(y, KEY("DivAnteile")), 0.51 / 200);  // by the price as stored
}

TEST_F(PerformanceTest, TheResultsGoBackIntoTheAccountAndAnUnsortedJournalIsRefused)
{
    for (int y = 2015; y <= 2019; ++y) book(y, 3, 1, 0, 1, 100 + 10 * (y - 2015), 10);
    std::optional<PerformanceResult> result = calcPerformance(books(), InvestSettings());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->dividend, 60);
    EXPECT_EQ(result->fee, 61);
    ASSERT_EQ(result->accounts.size(), 1u);
    EXPECT_EQ(result->accounts[0].konto, 50);
    const Array& r = result->accounts[0].rows;
    const Dict d = depotDict();
    // The last row, 2019, supplies "PerformanceAkt", while "Performance1" and "Performance3" come
    // from the completed row before it, 2018. "Performance10" stays away because there is no row
    // ten years back.
    EXPECT_DOUBLE_EQ(dicDouble(d, KEY("PerformanceAkt")), dicDouble(rowOf(r, 2019), KEY("Jahr1")));
    EXPECT_DOUBLE_EQ(dicDouble(d, KEY("Performance1")), dicDouble(rowOf(r, 2018), KEY("Jahr1")));
    EXPECT_DOUBLE_EQ(dicDouble(d, KEY("Performance3")), dicDouble(rowOf(r, 2018), KEY("Jahr3")));
    EXPECT_FALSE(dicHas(d, KEY("Performance10")));
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Konto")));

    // Sorted by date, but descending: every booking would fall into one row.
    book(2020, 3, 1, 0, 1, 1000, 10);
    // Only the flag is changed and nothing is resorted: the refusal follows from the table's sort
    // settings.
    journal().table()->sortDirection = 1;
    EXPECT_FALSE(bookingsSortedByDate(books()));
    EXPECT_FALSE(calcPerformance(books(), InvestSettings()));
    // The refused run must leave the stored results alone. The 2020 booking at price 1000 would
    // have changed this value had it been counted.
    EXPECT_DOUBLE_EQ(dicDouble(depotDict(), KEY("PerformanceAkt")), dicDouble(rowOf(r, 2019), KEY("Jahr1")));
    journal().table()->sortDirection = 0;
    // Ascending again, but by another sort code than the date's code 0, which is refused just the
    // same.
    journal().table()->sortCode = 3;
    EXPECT_FALSE(calcPerformance(books(), InvestSettings()));
}
