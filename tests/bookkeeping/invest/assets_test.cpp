/*
 * Checks the yearly rows that calcAssets derives from the accounts, groups and journal. The
 * fixture is booked in cents, while the rows hold whole currency units, with one row per year from
 * firstAssetYear to the year passed in. The calculation also touches period and view settings that
 * the rest of the bookkeeping shares, so two of the tests look at what it leaves behind.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/invest/Assets.h"

#include <gtest/gtest.h>

// Bank in the cash group 1, a fund depot in "Fonds", an account in an
// ignored group, the freelance income, an expense and the VAT prepayment.
class AssetsTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        addGruppe(1, 1, 10);
        addGruppe(2, 0, 40);
        named(addGruppe(3, 1, 11), "Fonds");
        Dict ignored = gruppen().dict(addGruppe(5, 1, 12));
        dicSetBool(ignored, KEY("Ignore"), true);
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank");
        // Depot and Sparschwein get their group link overwritten, so the Cash figure in the rows
        // comes from the Bank alone.
        konten().record(addKonto(7, kontoGeldkto | kontoAnfEuro, "Depot"))->gruppeLink = 3;
        konten().record(addKonto(9, kontoGeldkto | kontoAnfEuro, "Sparschwein"))->gruppeLink = 5;
        addKonto(11, kontoEinnahme, "Einnahmen Freiberufler");
        addKonto(12, 0, "Material");
        addKonto(13, 0, "USt-Vorauszahlung");
        setAnfang(7, 500000);
        setAnfang(9, 99900);
        addBuchung(day(2024, 3, 1), 100000, 1, 11);
        addBuchung(day(2024, 5, 1), 20000, 1, 12);
        addBuchung(day(2024, 6, 1), 5000, 1, 13);
    }
    void named(int groupIndex, const char* name)
    {
        Dict d = gruppen().dict(groupIndex);
        dicSetString(d, KEY("Name"), QString::fromUtf8(name));
    }
    void setAnfang(int32_t link, int64_t cents)
    {
        Dict d = konten().dict(konten().findKontoByLink(link, true));
        dicSetMoney(d, KEY("Anfang"), cents);
        konten().markKontoChanged(konten().findKontoByLink(link, true));
    }
    // The rows have no gaps, so a year's distance from firstAssetYear is its index; an earlier
    // year would fall outside the array.
    static Dict rowOf(const Array& rows, int year) { return rows.at(year - firstAssetYear).toDict(); }
};

TEST_F(AssetsTest, EachYearIsTheTotalsOfThatYear)
{
    const std::optional<Array> rows = calcAssets(books(), InvestSettings(), 2025);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2025 - firstAssetYear + 1);

    const Dict first = rowOf(*rows, firstAssetYear);
    EXPECT_EQ(dicLong(first, KEY("Year")), 1963);
    EXPECT_EQ(dicLong(first, KEY("Fonds")), 5000);  // the opening balance counts from the start
    EXPECT_FALSE(dicHas(first, KEY("GesamtProz")));
    EXPECT_FALSE(dicHas(first, KEY("AusgabenAcc")));

    const Dict y23 = rowOf(*rows, 2023);
    EXPECT_EQ(dicLong(y23, KEY("Gesamt")), 5000);  // the ignored group is left out
    EXPECT_FALSE(dicHas(y23, KEY("Einnahmen")));

    const Dict y24 = rowOf(*rows, 2024);
    EXPECT_EQ(dicLong(y24, KEY("Einnahmen")), 1000);
    EXPECT_EQ(dicLong(y24, KEY("Freiberufler")), 1000);
    EXPECT_EQ(dicLong(y24, KEY("Ausgaben")), 200);  // without the VAT prepayment
    EXPECT_EQ(dicLong(y24, KEY("AusgabenAcc")), 200);
    // 1000 of income less 200 for material and 50 for the VAT prepayment: the prepayment is not
    // among the expenses, but it has left the bank.
    EXPECT_EQ(dicLong(y24, KEY("Cash")), 750);
    EXPECT_EQ(dicLong(y24, KEY("Gesamt")), 5750);
    // The accumulated expenses are added back to the total: 5750 + 200. Measured against the 5000
    // of the year before, that is a gain of 950 or 19 %, and the ten-year figures below are a
    // tenth of it.
    EXPECT_EQ(dicLong(y24, KEY("GesamtAcc")), 5950);
    EXPECT_EQ(dicLong(y24, KEY("GesamtDiff")), 950);
    EXPECT_DOUBLE_EQ(dicDouble(y24, KEY("GesamtProz")), 5950.0 / 5000 * 100 - 100);
    EXPECT_DOUBLE_EQ(dicDouble(y24, KEY("GesamtProz10")), (5950.0 / 5000 * 100 - 100) / 10);
    EXPECT_EQ(dicLong(y24, KEY("GesamtDiff10")), 95);

    const Dict y25 = rowOf(*rows, 2025);
    EXPECT_EQ(dicLong(y25, KEY("Gesamt")), 5750);
    // Nothing is booked in 2025, so the accumulated expenses carry over at 200, while the year's
    // own expenses have no key.
    EXPECT_EQ(dicLong(y25, KEY("AusgabenAcc")), 200);
    EXPECT_FALSE(dicHas(y25, KEY("Ausgaben")));
    EXPECT_FALSE(dicHas(rowOf(*rows, 1974), KEY("GesamtProz10")));
}

TEST_F(AssetsTest, ThePeriodStaysAtTheCurrentYearAndTheSwitchesAreSetBack)
{
    books().view().hausBrutto = false;
    books().view().showHidden = false;
    prefSetBool(KEY("ShowKontoBrutto"), true);
    konten().record(konten().findKontoByLink(1, true))->b |= kontoHide;  // counted all the same
    const std::optional<Array> rows = calcAssets(books(), InvestSettings(), 2025);
    ASSERT_TRUE(rows);
    EXPECT_EQ(dicLong(rowOf(*rows, 2024), KEY("Cash")), 750);
    EXPECT_EQ(prefLong(KEY("TimeStart"), 0), day(2025, 1, 1));
    EXPECT_EQ(prefLong(KEY("TimeEnd"), 0), day(2025, 12, 31));
    EXPECT_EQ(prefLong(KEY("AktJahr"), 0), 2025);
    EXPECT_FALSE(books().view().hausBrutto);
    EXPECT_FALSE(books().view().showHidden);
    EXPECT_TRUE(prefBool(KEY("ShowKontoBrutto"), false));  // the user's setting, given back

    // Runs once more with the opposite value, since a calculation that simply cleared the switch
    // would have passed the checks above.
    books().view().showHidden = true;
    calcAssets(books(), InvestSettings(), 2025);
    EXPECT_TRUE(books().view().showHidden);
}

TEST_F(AssetsTest, AJournalNotSortedByDateIsRefusedAndThePeriodKept)
{
    prefSetLong(KEY("TimeStart"), day(2024, 1, 1));
    journal().table()->sortDirection = 1;
    // An optional converts to false when it has no value, so this asks for a refusal, not for an
    // empty list of rows. Had the run got as far as setting the period, the start would now be in
    // 2025.
    EXPECT_FALSE(calcAssets(books(), InvestSettings(), 2025));
    EXPECT_EQ(prefLong(KEY("TimeStart"), 0), day(2024, 1, 1));
}
