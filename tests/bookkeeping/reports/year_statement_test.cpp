// A one-person firm's year 2025, worked out by hand, against the totals and
// the printed statement and account report.
#include "bookkeeping/reports/ReportsFixture.h"
#include "bookkeeping/reports/ReportNames.h"
#include "bookkeeping/reports/ReportRun.h"
#include "forms/draw/PdfOutput.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {

// Accounts (Links).
constexpr int32_t kasse = 1, bank = 2, fahrzeug = 40;                     // money accounts
constexpr int32_t erloese19 = 10, erloese7 = 11, erloese0 = 12;            // income
constexpr int32_t waren19 = 20, literatur7 = 21, telefon19 = 22, gebuehren0 = 23, afa = 41;  // expenses
constexpr int32_t vorsteuer = 31;                                          // the input-VAT account

struct Entry {
    int m, d;
    int64_t cents;
    int32_t geld, gegen;
    int16_t umst;
    const char* text;
};

// The vehicle: 24.000,00 net at 19 % bought on 10.03.2025 from the bank,
// six years: 72 months of round(2.400.000 / 72) = 33.333 cents, the first
// on the day of purchase, so 2025 holds March to December, 10 of them.
constexpr int64_t vehicleNet = 2'400'000, vehicleVat = 456'000, monthly = 33'333;

const Entry entries[] = {
    // Income at 19 % into the bank: 6 invoices, gross 9.996,00 = net 8.400,00 + VAT 1.596,00.
    {1, 15, 119'000, bank, erloese19, 1900, "Rechnung 1"},    // 1.000,00 + 190,00
    {3, 20, 238'000, bank, erloese19, 1900, "Rechnung 2"},    // 2.000,00 + 380,00
    {5, 12, 59'500, bank, erloese19, 1900, "Rechnung 3"},     //   500,00 +  95,00
    {7, 18, 357'000, bank, erloese19, 1900, "Rechnung 4"},    // 3.000,00 + 570,00
    {9, 22, 178'500, bank, erloese19, 1900, "Rechnung 5"},    // 1.500,00 + 285,00
    {11, 28, 47'600, bank, erloese19, 1900, "Rechnung 6"},    //   400,00 +  76,00
    // Income at 7 % in cash: gross 695,50 = net 650,00 + VAT 45,50.
    {2, 3, 10'700, kasse, erloese7, 700, "Barverkauf 1"},     // 100,00 +  7,00
    {4, 7, 21'400, kasse, erloese7, 700, "Barverkauf 2"},     // 200,00 + 14,00
    {6, 2, 5'350, kasse, erloese7, 700, "Barverkauf 3"},      //  50,00 +  3,50
    {9, 1, 32'100, kasse, erloese7, 700, "Barverkauf 4"},     // 300,00 + 21,00
    // Income without VAT: 1.250,00.
    {4, 30, 80'000, bank, erloese0, 0, "Honorar Ausland"},
    {10, 14, 45'000, bank, erloese0, 0, "Vortrag"},
    // Goods at 19 % from the bank: gross 2.380,00 = net 2.000,00 + VAT 380,00.
    {2, 10, 59'500, bank, waren19, 1900, "Farben"},           //   500,00 +  95,00
    {5, 5, 119'000, bank, waren19, 1900, "Tapeten"},          // 1.000,00 + 190,00
    {8, 8, 23'800, bank, waren19, 1900, "Pinsel"},            //   200,00 +  38,00
    {10, 2, 35'700, bank, waren19, 1900, "Lacke"},            //   300,00 +  57,00
    // Books at 7 % in cash: gross 74,90 = net 70,00 + VAT 4,90.
    {3, 5, 2'140, kasse, literatur7, 700, "Fachbuch"},        // 20,00 + 1,40
    {7, 10, 4'280, kasse, literatur7, 700, "Fachzeitschrift"},// 40,00 + 2,80
    {11, 12, 1'070, kasse, literatur7, 700, "Normblatt"},     // 10,00 + 0,70
    // The telephone at 19 %, 20 % private: gross 238,00 in full (net 200,00 + VAT 38,00);
    // business 80 %: gross 190,40 = net 160,00 + VAT 30,40; private net 40,00.
    {3, 31, 5'950, bank, telefon19, 1900, "Telefon Q1"},
    {6, 30, 5'950, bank, telefon19, 1900, "Telefon Q2"},
    {12, 30, 11'900, bank, telefon19, 1900, "Telefon Q3/Q4"},
    // Bank charges without VAT: 60,00.
    {3, 31, 1'500, bank, gebuehren0, 0, "Kontoführung Q1"},
    {6, 30, 1'500, bank, gebuehren0, 0, "Kontoführung Q2"},
    {9, 30, 1'500, bank, gebuehren0, 0, "Kontoführung Q3"},
    {12, 31, 1'500, bank, gebuehren0, 0, "Kontoführung Q4"},
    // Cash from the bank.
    {5, 2, 30'000, bank, kasse, 0, "Bargeld"},
    // The vehicle as its set-up books it: the purchase (a transfer into the asset
    // account), the input VAT on the input-VAT account, the monthly depreciation.
    {3, 10, vehicleNet, bank, fahrzeug, 0, "Lieferwagen"},
    {3, 10, vehicleVat, bank, vorsteuer, 0, "Lieferwagen"},
    {3, 10, monthly, fahrzeug, afa, 0, "Lieferwagen"},
    {4, 10, monthly, fahrzeug, afa, 0, "Lieferwagen"},
    {5, 10, monthly, fahrzeug, afa, 0, "Lieferwagen"},
    {6, 10, monthly, fahrzeug, afa, 0, "Lieferwagen"},
    {7, 10, monthly, fahrzeug, afa, 0, "Lieferwagen"},
    {8, 10, monthly, fahrzeug, afa, 0, "Lieferwagen"},
    {9, 10, monthly, fahrzeug, afa, 0, "Lieferwagen"},
    {10, 10, monthly, fahrzeug, afa, 0, "Lieferwagen"},
    {11, 10, monthly, fahrzeug, afa, 0, "Lieferwagen"},
    {12, 10, monthly, fahrzeug, afa, 0, "Lieferwagen"},
};

// The statement, by hand.
constexpr int64_t nettoEin0 = 125'000, nettoEin7 = 65'000, nettoEin19 = 840'000;
constexpr int64_t mwstEin7 = 4'550, mwstEin19 = 159'600;
constexpr int64_t einnahmen = nettoEin0 + nettoEin7 + mwstEin7 + nettoEin19 + mwstEin19;  // 11.941,50
constexpr int64_t afaYear = 10 * monthly;                                                   //  3.333,30
// Net expenses (the input-VAT account left out): 2.000 + 70 + 160 + 60 + 3.333,30 = 5.623,30.
constexpr int64_t nettoAus = 200'000 + 7'000 + 16'000 + 6'000 + afaYear;
// Input VAT: 380,00 + 4,90 + 30,40 + the vehicle's 4.560,00 = 4.975,30.
constexpr int64_t vorsteuerSum = 38'000 + 490 + 3'040 + vehicleVat;
constexpr int64_t ausgaben = nettoAus + vorsteuerSum;                                      // 10.598,60
constexpr int64_t zahllast = mwstEin7 + mwstEin19 - vorsteuerSum;                           // -3.333,80
constexpr int64_t gewinn = einnahmen - ausgaben;                                            //  1.342,90
static_assert(einnahmen == 1'194'150 && ausgaben == 1'059'860 && zahllast == -333'380 && gewinn == 134'290);

// Balances at the year's end. The cash: 500,00 + 695,50 + 300,00 - 74,90.
constexpr int64_t kasseStand = 50'000 + 69'550 + 30'000 - 7'490;                            //  1.420,60
// The bank: 30.000,00, the December invoice of 2024 (238,00), income 9.996,00 + 1.250,00,
// less goods 2.380,00, telephone 238,00, charges 60,00, vehicle 24.000,00 + 4.560,00, cash 300,00.
constexpr int64_t bankStand = 3'000'000 + 23'800 + 999'600 + 125'000 - 238'000 - 23'800 - 6'000 - vehicleNet
    - vehicleVat - 30'000;                                                                  //  9.946,00
constexpr int64_t fahrzeugStand = vehicleNet - afaYear;                                     // 20.666,70
static_assert(kasseStand == 142'060 && bankStand == 994'600 && fahrzeugStand == 2'066'670);

QString pdfText(const QString& path)
{
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path);
    if (!pdf) return QString();
    QString all;
    for (int p = 0; p < pdf->numPages(); ++p)
        if (std::unique_ptr<Poppler::Page> page = pdf->page(p)) all += page->text(QRectF()) + QLatin1Char('\n');
    return all;
}

class YearStatementTest : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        Dict money = gruppen().dict(addGruppe(1, 1, 1));
        dicSetString(money, KEY("Name"), QStringLiteral("Geldkonten"));
        Dict business = gruppen().dict(addGruppe(2, 0, 2));
        dicSetString(business, KEY("Name"), QStringLiteral("Betrieb"));
        kasseIdx = addKonto(kasse, kontoGeldkto | kontoAnfEuro, QStringLiteral("Kasse"), 1000);
        bankIdx = addKonto(bank, kontoGeldkto | kontoAnfEuro, QStringLiteral("Bank"), 1200);
        fahrzeugIdx = addKonto(fahrzeug, kontoGeldkto | kontoAnfEuro, QStringLiteral("Fuhrpark"), 320);
        addKonto(erloese19, kontoEinnahme, QStringLiteral("Erlöse 19 %"), 8400);
        addKonto(erloese7, kontoEinnahme, QStringLiteral("Erlöse 7 %"), 8300);
        addKonto(erloese0, kontoEinnahme, QStringLiteral("Erlöse steuerfrei"), 8100);
        addKonto(waren19, 0, QStringLiteral("Wareneinkauf"), 3400);
        addKonto(literatur7, 0, QStringLiteral("Fachliteratur"), 4940);
        telefonIdx = addKonto(telefon19, 0, QStringLiteral("Telefon"), 4920);
        addKonto(gebuehren0, 0, QStringLiteral("Nebenkosten des Geldverkehrs"), 4970);
        addKonto(afa, 0, QStringLiteral("AfA Fahrzeug"), 4830);
        const int vat = addKonto(vorsteuer, 0, QStringLiteral("Vorsteuer"), 1576);
        Dict v = konten().dict(vat);
        dicSetBool(v, KEY("VorsteuerKonto"), true);
        konten().record(telefonIdx)->priv_proz = 2000;
        Dict k = konten().dict(kasseIdx);
        dicSetMoney(k, KEY("Anfang"), 50'000);
        Dict b = konten().dict(bankIdx);
        dicSetMoney(b, KEY("Anfang"), 3'000'000);

        // The journal in date order, as the program keeps it.
        std::vector<Entry> sorted(std::begin(entries), std::end(entries));
        std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
            return a.m != b.m ? a.m < b.m : a.d < b.d;
        });
        // A booking of last year counts in the balances, not in the year's statement.
        addBuchung(day(2024, 12, 15), 23'800, bank, erloese19, 1900);
        for (const Entry& e : sorted) {
            const int i = addBuchung(day(2025, e.m, e.d), e.cents, e.geld, e.gegen, e.umst);
            Dict d = journal().dict(i);
            dicSetString(d, KEY("Name"), QString::fromUtf8(e.text));
        }
        // A deleted booking counts nowhere.
        const int gone = addBuchung(day(2025, 12, 31), 100'000, bank, erloese19, 1900);
        journal().deleteBuchRecord(gone, true);
        books().totals().calcKontoSummen(true);
    }
    int stand(int index) { return int(konten().record(index)->stand); }

    int kasseIdx = -1, bankIdx = -1, fahrzeugIdx = -1, telefonIdx = -1;
};

TEST_F(YearStatementTest, TotalsAreTheHandMadeOnes)
{
    ASSERT_EQ(journal().count(), 41);
    const ProfitTotals& t = books().totals().profit();
    EXPECT_EQ(t.nettoEin[0], nettoEin0);
    EXPECT_EQ(t.nettoEin[1], nettoEin7);
    EXPECT_EQ(t.mwstEin[1], mwstEin7);
    EXPECT_EQ(t.nettoEin[2], nettoEin19);
    EXPECT_EQ(t.mwstEin[2], mwstEin19);
    EXPECT_EQ(t.einnahmen, einnahmen);
    EXPECT_EQ(t.nettoAus, nettoAus);
    EXPECT_EQ(t.vorsteuer, vorsteuerSum);
    EXPECT_EQ(t.ausgaben, ausgaben);
    // The private part of the telephone: 20 % of its net 200,00.
    EXPECT_EQ(t.sollPrivat, 4'000);
    EXPECT_EQ(t.aktiva, kasseStand + bankStand + fahrzeugStand);
    EXPECT_EQ(t.passiva, 0);
    EXPECT_EQ(stand(kasseIdx), kasseStand);
    EXPECT_EQ(stand(bankIdx), bankStand);
    EXPECT_EQ(stand(fahrzeugIdx), fahrzeugStand);
    EXPECT_EQ(konten().record(telefonIdx)->summe, 20'000);
    EXPECT_TRUE(books().ctx().saldoInOrder);
}

TEST_F(YearStatementTest, StatementPrintsTheFiguresInGerman)
{
    FormRows rows;
    QString text;
    ASSERT_EQ(layoutStatement(books(), Statement::einnahmeUeberschuss, rows, &text), 0);
    // The default form was written into the company's folder and read from there.
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("Formate/Gewinn/Einnahme-Überschuß.Form")));
    const QString pdfPath = dataFolder() + QStringLiteral("euer.pdf");
    QString why;
    ASSERT_TRUE(saveFormPdf(rows, pdfPath, false, &why)) << why.toStdString();
    const QString pdf = pdfText(pdfPath);
    for (const QString& s : {QStringLiteral("Malerbetrieb Sommer"), QStringLiteral("1.250,00"),
                             QStringLiteral("650,00"), QStringLiteral("8.400,00"), QStringLiteral("45,50"),
                             QStringLiteral("1.596,00"), QStringLiteral("11.941,50"), QStringLiteral("5.623,30"),
                             QStringLiteral("4.560,00"), QStringLiteral("415,30"), QStringLiteral("4.975,30"),
                             QStringLiteral("10.598,60"), QStringLiteral("-3.333,80"), QStringLiteral("1.342,90"),
                             QStringLiteral("40,00")}) {
        EXPECT_TRUE(pdf.contains(s)) << s.toStdString();
        EXPECT_TRUE(text.contains(s)) << s.toStdString();
    }
    // One income row per VAT slot with income: 7 % and 19 %.
    EXPECT_EQ(text.count(QStringLiteral("Einnahmen netto zu")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Einnahmen netto zu 19 %")));

    // The text output as its file: UTF-8 with byte-order mark, one line per row.
    const QString txtPath = dataFolder() + QStringLiteral("euer.txt");
    ASSERT_TRUE(writeReportText(text, txtPath).ok());
    QFile f(txtPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), text);
    EXPECT_EQ(text.count(QLatin1Char('\n')), rows.size());
}

TEST_F(YearStatementTest, CashReportShowsItsRunningBalance)
{
    setMarked(kasseIdx);
    FormRows rows;
    QString text;
    ASSERT_EQ(layoutKontoReport(books(), KontoReport::buchungenGeldkonten, rows, &text), 0);
    const QString pdfPath = dataFolder() + QStringLiteral("kasse.pdf");
    ASSERT_TRUE(saveFormPdf(rows, pdfPath, false));
    const QString pdf = pdfText(pdfPath);
    // The cash's bookings by date with their balances from 500,00 on.
    const QStringList balances = {QStringLiteral("607,00"),   QStringLiteral("585,60"),   QStringLiteral("799,60"),
                                  QStringLiteral("1.099,60"), QStringLiteral("1.153,10"), QStringLiteral("1.110,30"),
                                  QStringLiteral("1.431,30"), QStringLiteral("1.420,60")};
    qsizetype at = 0;
    for (const QString& s : balances) {
        EXPECT_TRUE(pdf.contains(s)) << s.toStdString();
        const qsizetype next = text.indexOf(s, at);
        EXPECT_GT(next, at) << s.toStdString();
        at = std::max(at, next);
    }
    // The transfer from the bank comes in, with the bank as the other account.
    const QString transfer = text.split(QLatin1Char('\n')).filter(QStringLiteral("Bargeld")).value(0);
    EXPECT_TRUE(transfer.contains(QStringLiteral("Bank"))) << transfer.toStdString();
    EXPECT_TRUE(transfer.contains(QStringLiteral("300,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Buchungen Geldkonto 1000 Kasse")));
    EXPECT_EQ(text.count(QStringLiteral("Barverkauf")), 4);
}

TEST_F(YearStatementTest, EveryStatementAndReportLaysOutWithItsDefaultForm)
{
    for (uint32_t code : {Statement::einnahmeUeberschuss, Statement::bilanz, Statement::geschaeft, Statement::privat,
                          Statement::geld}) {
        FormRows rows;
        QString text;
        EXPECT_EQ(layoutStatement(books(), code, rows, &text), 0) << statementName(code).toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('<'))) << text.toStdString();
    }
    for (int a = 0; a < konten().count(); ++a) setMarked(a);
    for (int tag = 1; tag <= 6; ++tag) {
        FormRows rows;
        QString text;
        EXPECT_EQ(layoutKontoReport(books(), tag, rows, &text), 0) << tag;
        EXPECT_FALSE(text.contains(QLatin1Char('<'))) << text.toStdString();
        EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("Formate/Konten/") + kontoReportName(tag)
                                  + QStringLiteral(".Form")));
    }
    FormRows rows;
    QString text;
    // The balance sheet: the vehicle in the money group, the business group's income and expenses.
    ASSERT_EQ(layoutStatement(books(), Statement::bilanz, rows, &text), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("32.033,30"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Betrieb")));
    EXPECT_TRUE(text.contains(QStringLiteral("01.01.25 - 31.12.25"))) << text.toStdString();
    // The private statement lists only the telephone's private share.
    ASSERT_EQ(layoutStatement(books(), Statement::privat, rows, &text), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("Telefon")));
    EXPECT_FALSE(text.contains(QStringLiteral("Wareneinkauf")));
}

} // namespace
