/*
 * Checks which rows the bookkeeping reports place, in which order and with which figures. SetUp
 * builds a small set of accounts and eight numbered bookings; most tests hand a tiny form and a
 * row writer to placed() and compare the text lines that come out. Account sums are worked out
 * ahead by calcKontoSummen, so tests that add bookings or change a setting the sums depend on call
 * it again before reading a statement. The last tests go through layoutKontoReport, which finds
 * its form in the data folder.
 */
#include "bookkeeping/reports/ReportsFixture.h"
#include "bookkeeping/reports/ReportNames.h"
#include "bookkeeping/reports/ReportRows.h"
#include "bookkeeping/reports/ReportRun.h"
#include "core/settings/TextFiles.h"
#include "core/state/Globals.h"
#include "forms/layout/RecordContext.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Forms that name each row by its kind, its booking's number, the account in the context and the balance.
const QString geldForm = QStringLiteral("#KK <GKTONR>\n#DD <BNR> <GKTONR> <BSALDO>\n#EE <BNR> <GKTONR> <BSALDO>\n"
                                        "#ZZ <GKTONR>\n");
// After # comes the line's kind, then the text it prints. Here B1 is the incoming and B2 the
// outgoing line, and the E and D behind them are plain text chosen to match what geldForm prints.
const QString olderGeldForm = QStringLiteral("#KK <GKTONR>\n#B1E <BNR> <GKTONR> <BSALDO>\n"
                                             "#B2D <BNR> <GKTONR> <BSALDO>\n#ZZ <GKTONR>\n");
const QString gegenForm = QStringLiteral("#KK <GKTONR>\n#BB <BNR> <GKTONR>\n#ZZ <GKTONR>\n");
// B1 takes bookings made directly on the input-VAT account, B2 those that carry a VAT rate.
const QString vatForm = QStringLiteral("#KK\n#B1V <BNR> <GKTONR>\n#B2U <BNR> <GKTONR> <BSATZ>\n#ZZ\n");

class ReportRowsTest : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        addGruppe(1, 1, 1);
        addGruppe(2, 0, 2);
        // Three numbers name an account: the Link (1) is what bookings refer to, the account
        // number (1200) is what the forms print, and the returned index is what the record and
        // report calls take.
        a = addKonto(1, kontoGeldkto | kontoAnfEuro, QStringLiteral("Bank"), 1200);
        b = addKonto(2, kontoGeldkto | kontoAnfEuro, QStringLiteral("Kasse"), 1000);
        income = addKonto(10, kontoEinnahme, QStringLiteral("Erlöse"), 8400);
        expense = addKonto(20, 0, QStringLiteral("Büro"), 4930);
        quiet = addKonto(21, 0, QStringLiteral("Ruhend"), 4940);
        zero = addKonto(22, 0, QStringLiteral("Ausgeglichen"), 4950);
        vat = addKonto(31, 0, QStringLiteral("Vorsteuer"), 1576);
        Dict v = konten().dict(vat);
        // This flag makes a booking on the account count as VAT itself, which is why booking 5 is
        // listed although its own rate is 0.
        dicSetBool(v, KEY("VorsteuerKonto"), true);
        addBuchung(day(2025, 2, 1), 11'900, 1, 10, 1900, 1);   // income into A
        addBuchung(day(2025, 2, 2), 5'000, 1, 2, 0, 2);        // A to B
        addBuchung(day(2025, 2, 3), 1'070, 2, 20, 700, 3);     // expense from B at 7 %
        addBuchung(day(2025, 2, 4), 2'000, 1, 20, 0, 4);       // expense from A without VAT
        addBuchung(day(2025, 2, 5), 190, 1, 31, 0, 5);         // input VAT
        addBuchung(day(2025, 2, 6), 1'000, 1, 22, 0, 6);       // and back again: summe 0
        addBuchung(day(2025, 2, 7), -1'000, 1, 22, 0, 7);
        addBuchung(day(2024, 6, 1), 3'000, 1, 21, 0, 8);       // outside the period
        // Has to follow the bookings: the reports use the sums, for example to leave out an
        // account that comes to 0.
        books().totals().calcKontoSummen(true);
    }
    int a = -1, b = -1, income = -1, expense = -1, quiet = -1, zero = -1, vat = -1;
};

TEST_F(ReportRowsTest, TransferIsOutInOneReportAndInInTheOther)
{
    // K and Z print the report's own account, the rows between them the other side of the booking.
    // Booking 7 is negative but stays an outgoing D row; it raises the balance from 37,10 to
    // 47,10.
    const QStringList ofA = placed(geldForm, [this] { return putGeldkontoBuchungen(books(), a); });
    // 100,00 + 119,00 - 50,00 - 20,00 - 1,90 - 10,00 + 10,00 from A's 0,00.
    EXPECT_EQ(ofA, (QStringList{"K 1200", "E 1 8400 119,00", "D 2 1000 69,00", "D 4 4930 49,00", "D 5 1576 47,10",
                                "D 6 4950 37,10", "D 7 4950 47,10", "Z 1200"}));
    // The same transfer, number 2, now comes in as an E row naming account 1200. Then 50,00 less
    // 10,70 gives 39,30.
    const QStringList ofB = placed(geldForm, [this] { return putGeldkontoBuchungen(books(), b); });
    // B's own running balance on the transfer.
    EXPECT_EQ(ofB, (QStringList{"K 1000", "E 2 1200 50,00", "D 3 4930 39,30", "Z 1000"}));
}

TEST_F(ReportRowsTest, OlderFormWithoutInAndOutLinesGivesTheSameRows)
{
    const QStringList newer = placed(geldForm, [this] { return putGeldkontoBuchungen(books(), a); });
    const QStringList older = placed(olderGeldForm, [this] { return putGeldkontoBuchungen(books(), a); });
    EXPECT_EQ(older, newer);
}

TEST_F(ReportRowsTest, ContraReportSkipsAccountsWithoutBookingsOrSum)
{
    // Marks choose the accounts, but pages come in account list order: 8400 is printed before 4930
    // although it is marked last.
    for (int k : {expense, quiet, zero, income}) setMarked(k);
    const QStringList rows = placed(gegenForm, [this] { return putKontoReport(books(), KontoReport::buchungenGegenkonten); });
    EXPECT_EQ(rows, (QStringList{"K 8400", "B 1 1200", "Z 8400", "K 4930", "B 3 1000", "B 4 1200", "Z 4930"}));
    // Asked alone, the account whose sum is 0 still has its page; the one without bookings in the period has none.
    EXPECT_EQ(placed(gegenForm, [this] { return putGegenkontoBuchungen(books(), quiet); }), QStringList());
    // Four lines: the K row, bookings 6 and 7, and the Z row.
    EXPECT_EQ(placed(gegenForm, [this] { return putGegenkontoBuchungen(books(), zero); }).size(), 4);
}

TEST_F(ReportRowsTest, VatListsLeaveOutBookingsWithoutVat)
{
    // false asks for input VAT, true for output VAT. Bookings 2, 4, 6 and 7 have rate 0 and an
    // ordinary account, so they are in neither list.
    EXPECT_EQ(placed(vatForm, [this] { return putMwstListe(books(), false); }),
              (QStringList{"K", "U 3 4930 7", "V 5 1576", "Z"}));
    EXPECT_EQ(placed(vatForm, [this] { return putMwstListe(books(), true); }), (QStringList{"K", "U 1 8400 19", "Z"}));
    // A fully private expense account is in neither.
    konten().record(expense)->priv_proz = 10000;
    // Shares are in hundredths of a percent, so 10000 is 100 %. Booking 3 drops out, while booking
    // 5 on the VAT account stays.
    EXPECT_EQ(placed(vatForm, [this] { return putMwstListe(books(), false); }), (QStringList{"K", "V 5 1576", "Z"}));
}

TEST_F(ReportRowsTest, OverviewHasEveryAccountOfItsKind)
{
    const QString form = QStringLiteral("#KK\n#DD <GKTONR> <GGRUPPENR>\n#ZZ\n");
    EXPECT_EQ(placed(form, [this] { return putKontenUebersicht(books(), true); }),
              (QStringList{"K", "D 1200 01", "D 1000 01", "Z"}));
    konten().deleteKontoEntry(quiet, true);
    // Account 4950 is listed although its sum is 0; the overview does not skip such accounts as
    // the contra report does.
    EXPECT_EQ(placed(form, [this] { return putKontenUebersicht(books(), false); }),
              (QStringList{"K", "D 8400 02", "D 4930 02", "D 4950 02", "D 1576 00", "Z"}));
}

TEST_F(ReportRowsTest, MissingRequiredLineEndsTheReportAfterWhatWasPlaced)
{
    // Announced before the run, because the missing line brings up a message. The K row is already
    // placed by then and stays; the Z row never comes.
    prompts.expectMessage();
    int result = 0;
    const QStringList rows = placed(QStringLiteral("#KK\n#ZZ\n"), [this] { return putMwstListe(books(), false); }, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(rows, QStringList{"K"});
}

TEST_F(ReportRowsTest, ProfitStatementRowsByVatSlot)
{
    // A0 is income without VAT and prints no rate; A1 and C1 are repeated for each rate that has
    // income, in the order of the VAT table.
    const QString form = QStringLiteral("#KK\n#A0A0\n#A1A1 <MWSTSATZX>\n#BB\n#C1C1 <MWSTSATZX>\n#DD\n");
    // Income only at 19 %: no row of income without VAT.
    EXPECT_EQ(placed(form, [this] { return putStatement(books(), Statement::einnahmeUeberschuss); }),
              (QStringList{"K", "A1 19", "B", "C1 19", "D"}));
    addBuchung(day(2025, 3, 1), 10'000, 1, 10, 0, 9);
    addBuchung(day(2025, 3, 2), 10'700, 1, 10, 700, 10);
    // Without new sums the statement would not know the two bookings just added, and the 7 % rows
    // would be missing.
    books().totals().calcKontoSummen(false);
    EXPECT_EQ(placed(form, [this] { return putStatement(books(), Statement::einnahmeUeberschuss); }),
              (QStringList{"K", "A0", "A1 7", "A1 19", "B", "C1 7", "C1 19", "D"}));
}

TEST_F(ReportRowsTest, BalanceSheetShowsAMixedGroupOnce)
{
    // B is overdrawn: the money group holds assets and liabilities.
    addBuchung(day(2025, 3, 1), 10'000, 2, 20, 0, 9);
    books().totals().calcKontoSummen(false);
    const QString form = QStringLiteral("#KK\n#AA <GAKTIVA> <GPASSIVA>\n#PP\n#CC\n#HH <GHABEN> <GSOLL>\n#SS\n#DD\n"
                                        "#FF <PAUS_MWSTSOLO>\n#GG <MWSTSATZX>\n#TT\n#ZZ\n");
    // Assets are 47,10 less the 30,00 of booking 8 from 2024, which counts in the balance: 17,10.
    // The overdrawn account stands at 39,30 - 100,00 = -60,70. Net expenses are 10,00 + 20,00 +
    // 100,00 + 1,90 = 131,90.
    EXPECT_EQ(placed(form, [this] { return putStatement(books(), Statement::bilanz); }),
              (QStringList{"K", "A 17,10 60,70", "C", "H 100,00 131,90", "D", "F 1,90", "G 19", "T", "Z"}));
    prefSetBool(KEY("ShowKontoBrutto"), true);
    books().totals().calcKontoSummen(false);
    // Gross, income is 100,00 + 19,00 and expenses are 10,70 + 20,00 + 100,00 + 1,90 = 132,60. VAT
    // is now inside these amounts, and the D and G rows are gone.
    EXPECT_EQ(placed(form, [this] { return putStatement(books(), Statement::bilanz); }),
              (QStringList{"K", "A 17,10 60,70", "C", "H 119,00 132,60", "F 1,90", "T", "Z"}));
}

TEST_F(ReportRowsTest, PrivateSharesDecideTheContraStatements)
{
    konten().record(expense)->priv_proz = 10000;  // all private
    KontoRecord* mixed = konten().record(vat);
    // Half private, so account 1576 belongs in both the business and the private statement, while
    // 4930 moves wholly to the private one.
    mixed->priv_proz = 5000;
    books().totals().calcKontoSummen(true);
    const QString form = QStringLiteral("#KK\n#EE <GKTONR>\n#AA <GKTONR>\n#SS\n#GG\n#ZZ\n");
    EXPECT_EQ(placed(form, [this] { return putStatement(books(), Statement::geschaeft); }),
              (QStringList{"K", "E 8400", "A 1576", "S", "G", "Z"}));
    EXPECT_EQ(placed(form, [this] { return putStatement(books(), Statement::privat); }),
              (QStringList{"K", "A 4930", "A 1576", "S", "G", "Z"}));
    EXPECT_EQ(placed(form, [this] { return putStatement(books(), Statement::geld); }),
              (QStringList{"K", "A 1200", "A 1000", "S", "G", "Z"}));
}

TEST_F(ReportRowsTest, ReportLaysOutAtZoomOneAndPutsTheZoomBack)
{
    // Different from 1.0, so a report that left its own zoom in the global setting would be
    // noticed.
    tavo.formZoom = 1.5;
    FormRows rows;
    EXPECT_EQ(layoutKontoReport(books(), KontoReport::geldkontenUebersicht, rows), 0);
    EXPECT_DOUBLE_EQ(rows.geometry.zoom, 1.0);
    EXPECT_DOUBLE_EQ(tavo.formZoom, 1.5);
    // Nothing of the report stays in the record context.
    EXPECT_EQ(recordContext.konto, -1);
    EXPECT_EQ(recordContext.buch, -1);
    // The daily journal places no rows.
    EXPECT_EQ(layoutKontoReport(books(), KontoReport::tagesjournal, rows), 0);
    // The same rows object went through the overview before, so this also shows that old rows do
    // not remain.
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(ReportRowsTest, FormTheUserChangedIsKept)
{
    const QString path = dataFolder() + QStringLiteral("Formate/Konten/Geldkonten Übersicht.Form");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written before the layout runs, so the report finds a form in place. It has no Z line, and
    // the layout still ends with 0.
    ASSERT_TRUE(writeTextFile(QStringLiteral("#KEigenes Format\n#D<GNAME>\n"), path, 1).ok());
    FormRows rows;
    QString text;
    EXPECT_EQ(layoutKontoReport(books(), KontoReport::geldkontenUebersicht, rows, &text), 0);
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) lines << l.trimmed();
    EXPECT_EQ(lines, (QStringList{"Eigenes Format", "Bank", "Kasse"}));
}

TEST_F(ReportRowsTest, DepreciationTableOneRowPerEntry)
{
    for (int n = 0; n < 3; ++n) {
        int i = -1;
        books().afa().addListEntry(nullptr, true, &i);
        Dict d = books().afa().dict(i);
        dicSetString(d, KEY("Name"), QStringLiteral("Anlage %1").arg(n));
    }
    const QString form = QStringLiteral("#KK\n#DD <AF_BEZEICH>\n#ZZ\n");
    // The rows follow the indexes as given, 2 before 0, and entry 1 is left out because it was not
    // asked for.
    EXPECT_EQ(placed(form, [this] { return putAfaTabelle(books(), {2, 0}); }),
              (QStringList{"K", "D Anlage 2", "D Anlage 0", "Z"}));
}

} // namespace
