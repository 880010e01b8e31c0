/*
 * Drives three investment windows on a small set of books: the yearly performance of a depot, the
 * assets per year and the composition of a fund read from CSV. SetUp books twelve yearly prices
 * and dividends and fixes today's date, so that row counts and amounts are exact. The tests wake a
 * window, run its calculation or import, read cells through the table model and then show it to
 * measure and photograph it.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/widgets/ClAssets.h"
#include "bookkeeping/widgets/ClComposition.h"
#include "bookkeeping/widgets/ClPerformance.h"
#include "framework/widgets/ClTableView.h"
#include "support/Shots.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QComboBox>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// A depot with yearly prices, its dividends, the fund account of the composition.
class InvestWindowTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        setToday(QDate(2026, 3, 10));
        addGruppe(1, 1, 10);
        addGruppe(2, 0, 40);
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank");
        Dict depot = konten().dict(addKonto(50, kontoGeldkto | kontoAnfEuro, "Depot Welt"));
        dicSetString(depot, KEY("WKN"), "A0RPWH");
        dicSetMoney(depot, KEY("Anfang"), 1000000);
        addKonto(60, kontoEinnahme, "Dividende");
        for (int y = 2015; y <= 2026; ++y) {
            // The price climbs by 7.50 a year from 100.00, with a dip of 30 in 2020: 2019 gives
            // 130.00, 2020 gives 107.50. That dip is the one loss the performance test looks for
            // in red.
            const double kurs = 100 + 7.5 * (y - 2015) - (y == 2020 ? 30 : 0);
            // The amount is 0: this booking carries a price and a share count, 10 in 2015 up to 21
            // in 2026, but moves no money.
            Dict d = journal().dict(addBuchung(day(y, 2, 1), 0, 50, 1));
            dicSetDouble(d, KEY("Kurs"), kurs);
            dicSetDouble(d, KEY("SumAnteile"), 10 + y - 2015);
            // The dividends grow from 15.00 to 26.00 and add up to 246.00. With the opening
            // 10,000.00 they make the 10,246 used in the composition test.
            Dict div = journal().dict(addBuchung(day(y, 6, 1), 1500 + 100 * (y - 2015), 50, 60));
            dicSetDouble(div, KEY("Kurs"), kurs);
        }
        // Done last, so that a flag seen later comes from the test and not from building the
        // books.
        changeFlags().clearAll();
    }
    static QString cell(ClBase& w, int row, int column)
    {
        return w.tableView()->model()->index(row, column).data().toString();
    }
    static void expectFits(QWidget& w)
    {
        EXPECT_LE(w.width(), 1366);
        EXPECT_LE(w.height(), 768);
    }
};

TEST_F(InvestWindowTest, PerformanceShowsTheRowsOfTheChosenAccount)
{
    ClPerformance w(books());
    w.awakeFromNib();
    ASSERT_TRUE(w.calcPerformance());
    EXPECT_EQ(w.shownAccount(), 50);
    auto* popup = w.findChild<QComboBox*>(QStringLiteral("filterPopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->count(), 1);
    EXPECT_EQ(popup->itemText(0), "Depot Welt");
    ASSERT_EQ(w.numberOfRows(), 13);  // start, 2015 .. 2026
    EXPECT_EQ(cell(w, 0, 0), "Start");
    EXPECT_EQ(cell(w, 1, 0), "2015");
    EXPECT_EQ(cell(w, 1, 1), "10,000");  // shares with three places
    EXPECT_EQ(cell(w, 1, 2), "100,00");
    EXPECT_TRUE(cell(w, 1, 13).isEmpty());  // no year before
    // Row 0 is the start and row 1 is 2015, so row 6 is 2020.
    EXPECT_EQ(w.tableView()->model()->index(6, 13).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));  // 2020 fell
    EXPECT_TRUE(dicHas(konten().dict(konten().findKontoByLink(50, true)), KEY("Performance1")));
    w.show();
    expectFits(w);
    EXPECT_TRUE(saveShot(w.grab().toImage(), dataFolder(), QStringLiteral("performance.png")));

    // The books and the window stay as they were; the sort direction of the journal alone makes
    // the second calculation refuse.
    journal().table()->sortDirection = 1;
    prompts.expectMessage();
    EXPECT_FALSE(w.calcPerformance());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Zum Umordnen müssen Buchungen nach Datum sortiert sein")));
}

TEST_F(InvestWindowTest, AssetsRunFrom1963ToThisYear)
{
    Dict g = gruppen().dict(0);
    dicSetString(g, KEY("Name"), "Fonds");
    ClAssets w(books());
    w.awakeFromNib();
    ASSERT_TRUE(w.calcAssets());
    ASSERT_EQ(w.numberOfRows(), 2026 - 1963 + 1);
    EXPECT_EQ(cell(w, 0, 0), "1963");
    EXPECT_EQ(prefLong(KEY("AktJahr"), 0), 2026);
    w.show();
    expectFits(w);
    EXPECT_TRUE(saveShot(w.grab().toImage(), dataFolder(), QStringLiteral("assets.png")));
}

TEST_F(InvestWindowTest, CompositionImportsAFundFileAndRefusesAWrongName)
{
    CompositionStore store;
    ClComposition w(books(), store);
    InvestSettings settings;
    // The same number stands in the depot's WKN and at the front of the good file's name.
    settings.fundNumbers[0] = QStringLiteral("A0RPWH");
    w.setSettings(settings);
    w.awakeFromNib();
    w.prepareOpen();
    const QString good = dataFolder() + QStringLiteral("A0RPWH_2026.csv");
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"US0378331005\";\"AAPL\";\"Apple Inc.\";\"5,25\";\"USA\";\"USD\";\"Aktien\";\"IT\";\"NASDAQ\"\r\n"
            "US5949181045;MSFT;Microsoft Corp;3,5;USA;USD;Aktien;IT;NASDAQ\r\n"
            "DE0007164600;SAP;SAP SE;1,75;Deutschland;EUR;Aktien;IT;XETRA\r\n");
    // Closing writes the buffered rows to disk before the import opens the file by name.
    f.close();
    ASSERT_TRUE(w.importCompositionFile(good));
    ASSERT_EQ(w.numberOfRows(), 3);
    EXPECT_EQ(cell(w, 0, 3), "Apple Inc.");
    EXPECT_EQ(cell(w, 0, 9), "537,00");  // 5.25 % of the depot's 10,246, cut to whole units
    // The share is worked out again from the cut amount: 537 / 10,246 is 5.241 %, hence not the
    // 5,25 of the file.
    EXPECT_EQ(cell(w, 0, 10), "5,24");
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Composition")));

    // The same content under a name without the number, so the refusal can come from nothing but
    // the name.
    QFile::copy(good, dataFolder() + QStringLiteral("Fonds.csv"));
    prompts.expectMessage();
    EXPECT_FALSE(w.importCompositionFile(dataFolder() + QStringLiteral("Fonds.csv")));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("WKN nicht gefunden")));
    EXPECT_EQ(w.numberOfRows(), 3);
    w.show();
    expectFits(w);
    EXPECT_TRUE(saveShot(w.grab().toImage(), dataFolder(), QStringLiteral("composition.png")));
}
