/*
 * Checks the import of fund holdings and the sums made from them. A fund's position, counted from
 * 1, ties the steps together: it is read from the file name, picks the WKN key that takes a
 * holding's weight, and through the fund number leads to the account whose balance is weighted.
 * importCompositionText adds or merges records, and calcSum then writes their amounts and shares.
 * The store works on the root dictionary of the bookkeeping, so it is attached before anything is
 * imported.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/invest/Composition.h"

#include <gtest/gtest.h>

// Two funds: position 1 "A0RPWH", position 2 "LU0274".
class CompositionTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        settings.fundNumbers[0] = QStringLiteral("A0RPWH");
        settings.fundNumbers[1] = QStringLiteral("LU0274");
        store.attach(books().root());
        // Differs on purpose from the semicolon in the texts below, where the comma is a decimal
        // sign; the import must not split by this setting.
        g.listSeparator = QStringLiteral(",");
    }
    Dict rec(int i) { return store.records().dict(i); }
    // Adds a money account that belongs to a fund through the number under WKN, with its opening
    // balance in cents, and returns its index.
    int fundAccount(int32_t link, const char* wkn, int64_t cents)
    {
        const int i = addKonto(link, kontoGeldkto | kontoAnfEuro);
        Dict d = konten().dict(i);
        dicSetString(d, KEY("WKN"), QString::fromLatin1(wkn));
        dicSetMoney(d, KEY("Anfang"), cents);
        konten().markKontoChanged(i);
        return i;
    }

    InvestSettings settings;
    CompositionStore store;
};

// A name that begins with the whole fund number matches, whatever its case: a0rpwh.csv gives 1 and
// LU0274xyz.txt gives 2. A0RP.csv is too short and gives 0, which stands for no fund.
TEST_F(CompositionTest, TheFileNameNamesTheFund)
{
    const struct {
        const char* name;
        int position;
    } cases[] = {{"A0RPWH_2024-06.csv", 1}, {"a0rpwh.csv", 1}, {"LU0274xyz.txt", 2},
                 {"XYZ123_fonds.csv", 0}, {"A0RP.csv", 0},    {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(compositionFundPosition(QString::fromLatin1(c.name), settings), c.position) << c.name;
}

TEST_F(CompositionTest, LinesAreReadWithQuotesAndCommaDecimalsAndMergedAcrossFunds)
{
    const QString fund1 = QStringLiteral(
        "ISIN;Ticker;Name;Gewichtung;Land;Währung;Klasse;Sektor;Börse\r\n"
        "\"US0378331005\";\"AAPL\";\"Apple Inc.\";\"5,25\";\"USA\";\"USD\";\"Aktien\";\"IT\";\"NASDAQ\"\r\n"
        "US5949181045;MSFT;\"Microsoft; Corp\";3,5;USA;USD;Aktien;IT;NASDAQ\r\n"
        "\n"
        ";;\"Nestle \"\"SA\"\"\";1,25;Schweiz;CHF;Aktien;Konsum;SIX");  // no line break at the end
    const CompositionImport first = importCompositionText(store, fund1, 1);
    EXPECT_EQ(first.added, 3);
    // The header and the empty line both yield no record, yet just one of them is counted as
    // skipped.
    EXPECT_EQ(first.skipped, 1);
    ASSERT_EQ(store.records().count(), 3);
    EXPECT_EQ(dicString(rec(0), KEY("ISIN")), "US0378331005");
    EXPECT_EQ(dicString(rec(0), KEY("Börse")), "NASDAQ");
    EXPECT_DOUBLE_EQ(dicDouble(rec(0), KEY("WKN1")), 5.25);
    EXPECT_EQ(dicString(rec(1), KEY("Name")), "Microsoft; Corp");
    EXPECT_EQ(dicString(rec(1), KEY("Währung")), "USD");
    EXPECT_EQ(dicLong(rec(1), KEY("Pos")), 3);
    EXPECT_EQ(dicString(rec(2), KEY("Name")), "Nestle \"SA\"");
    EXPECT_EQ(dicString(rec(2), KEY("Sektor")), "Konsum");
    EXPECT_TRUE(dicHas(rec(2), KEY("CreateTime")));
    // An empty field leaves no key behind.
    EXPECT_FALSE(dicHas(rec(2), KEY("ISIN")));
    EXPECT_EQ(g.listSeparator, ",");  // the user's separator for other imports stays
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Composition")));
    EXPECT_EQ(dicArray(const_cast<Dict&>(books().root()), KEY("CompositionArray")).size(), 3);

    const QString fund2 = QStringLiteral(
        "US0378331005;;Apple;2.0\n"        // by ISIN
        ";NESN;\"nestle \"\"sa\"\"\";0,5\r"    // by name, ignoring case: gets the ticker
        "DE0007164600;SAP;SAP SE;1,75;Deutschland;EUR\n");
    const CompositionImport second = importCompositionText(store, fund2, 2);
    // Apple is matched by ISIN although its name differs, and Nestle by name because its record
    // has no ISIN. A merge fills in what was missing, such as Nestle's ticker, and does not blank
    // what the second text leaves out.
    EXPECT_EQ(second.merged, 2);
    EXPECT_EQ(second.added, 1);
    ASSERT_EQ(store.records().count(), 4);
    EXPECT_DOUBLE_EQ(dicDouble(rec(0), KEY("WKN2")), 2.0);
    EXPECT_EQ(dicString(rec(0), KEY("Ticker")), "AAPL");  // kept
    EXPECT_EQ(dicString(rec(2), KEY("Ticker")), "NESN");
    EXPECT_DOUBLE_EQ(dicDouble(rec(2), KEY("WKN2")), 0.5);
    EXPECT_DOUBLE_EQ(dicDouble(rec(2), KEY("WKN1")), 1.25);
    // Record 2 has no ISIN, but an empty ISIN does not match it; the ticker decides and leads to
    // record 3.
    EXPECT_EQ(searchComposition(store.records(), QString(), QStringLiteral("SAP"), QString()), 3);
    EXPECT_EQ(searchComposition(store.records(), QStringLiteral("XX"), QString(), QStringLiteral("Keine")), -1);
}

TEST_F(CompositionTest, SumsWeighTheFundsByTheirAccountsBalances)
{
    fundAccount(40, "A0RPWH", 1000000);  // 10,000.00
    fundAccount(41, "LU0274", 500099);   // 5,000.99: whole units count
    // Brings the account sums up to date with the opening balances just set, before calcSum weighs
    // the funds by them.
    books().totals().calcKontoSummen(true);
    importCompositionText(store, QStringLiteral("US1;A;Apple;5,25\nUS2;B;Bayer;0,333\n"), 1);
    importCompositionText(store, QStringLiteral("US1;;Apple;2\n"), 2);
    EXPECT_TRUE(CompositionSums::calcSum(store, books(), settings));
    EXPECT_DOUBLE_EQ(store.vermoegen(), 15000);
    // 5.25 % of 10000 is 525, and 2 % of 5000 is 100. The 99 cents of the second account are
    // already cut, as the total of 15000 shows.
    EXPECT_EQ(dicLong(rec(0), KEY("Summe")), 625);  // 525 + 100
    EXPECT_DOUBLE_EQ(dicDouble(rec(0), KEY("Prozent")), 625.0 * 100 / 15000);
    EXPECT_EQ(dicLong(rec(1), KEY("Summe")), 33);  // 33.3 cut
    // 625 + 33 makes 658, which is 4.3867 % of 15000 and appears rounded as 4,39.
    EXPECT_EQ(compositionInfoLine(store.records(), {0, 1}, 2),
              QStringLiteral("Markiert: 2    Angezeigt: 2   Alle: 2   Prozent: 4,39%   Summe: 658,00   "));

    // The last fund configured has no account: said so, the sums are made all the same.
    settings.fundNumbers[2] = QStringLiteral("IE00B4");
    EXPECT_FALSE(CompositionSums::calcSum(store, books(), settings));
    EXPECT_EQ(dicLong(rec(0), KEY("Summe")), 625);
}

TEST_F(CompositionTest, WithoutFundValuesThereIsNoPercentage)
{
    importCompositionText(store, QStringLiteral("US1;A;Apple;5,25\n"), 1);
    EXPECT_FALSE(CompositionSums::calcSum(store, books(), settings));
    EXPECT_DOUBLE_EQ(store.vermoegen(), 0);
    EXPECT_EQ(dicLong(rec(0), KEY("Summe")), 0);
    // A share of a total of 0 would be a division by zero, so the key is left out.
    EXPECT_FALSE(dicHas(rec(0), KEY("Prozent")));
}

TEST_F(CompositionTest, GroupsAreNamedByLinkAndKeptInTheBookkeepingFile)
{
    Dict tech;
    dicSetString(tech, KEY("Name"), "Technik");
    Dict usa;
    dicSetString(usa, KEY("Name"), "USA");
    int ia = -1, ib = -1;
    store.groups().addListEntry(&tech, true, &ia);
    store.groups().addListEntry(&usa, true, &ib);
    importCompositionText(store, QStringLiteral("US1;A;Apple;5\n"), 1);
    Dict r = rec(0);
    // The set takes the groups' links, not the indexes ia and ib. USA is given first, yet the
    // names come back with Technik first, so the order of entry does not matter.
    r.set(KEY("GroupIdxSet"), Value(IndexSet{uint64_t(store.groups().linkAt(ib)), uint64_t(store.groups().linkAt(ia))}));
    EXPECT_EQ(compositionGroupNames(store.groups(), r), "Technik, USA");
    EXPECT_EQ(dicArray(const_cast<Dict&>(books().root()), KEY("CompositionGroupArray")).size(), 2);

    // A store attached again to the same file finds the records.
    CompositionStore again;
    // The second store has only the root dictionary in common with the first, so the counts show
    // that records and groups were written through to it without a separate save.
    again.attach(books().root());
    EXPECT_EQ(again.records().count(), 1);
    EXPECT_EQ(again.groups().count(), 2);
}
