/*
 * Sends the bookkeeping reports through their output question and checks where the result lands:
 * on paper, in a text file or nowhere. The fixture books one sale and replaces the print panel by
 * one that writes a PDF, so printed text can be read back with Poppler. The tests queue the
 * answers to the question and the file panel first, then call the print function and compare
 * return value, shown prompts and output.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/reports/ReportNames.h"
#include "bookkeeping/widgets/ReportOutput.h"
#include "forms/widgets/PrintPanels.h"
#include "support/PdfPrintPanels.h"

#include <QFile>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {

class ReportOutputTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        useDataFolder(dataFolder());
        // Tax rates are kept in hundredths of a percent, so 1900 is 19 %.
        tavo.mwst[2] = 1900;
        setPrintPanels(&panels);
        panels.output = dataFolder() + QStringLiteral("druck.pdf");
        addGruppe(1, 1, 1);
        addGruppe(2, 0, 2);
        addKonto(1, kontoGeldkto | kontoAnfEuro, QStringLiteral("Bank"), 1200);
        addKonto(10, kontoEinnahme, QStringLiteral("Erlöse"), 8400);
        // 238000 cents gross at 19 % split into 2.000,00 net and 380,00 tax, the two amounts the
        // statement test looks for.
        addBuchung(day(2025, 2, 1), 238'000, 1, 10, 1900, 1);
        // The account sums are calculated once the booking is in, so that they include it.
        books().totals().calcKontoSummen(true);
    }
    void TearDown() override
    {
        // The panels object is a member of the fixture, so the global pointer to it is cleared
        // before the fixture goes away.
        setPrintPanels(nullptr);
        BooksFixture::TearDown();
    }
    // Returns the text of the first page, where the null rectangle means the whole page. Without a
    // readable PDF the result is an empty string, so a failed print shows up as text that is not
    // found.
    QString printedText()
    {
        std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(panels.output);
        if (!pdf || pdf->numPages() < 1) return QString();
        return pdf->page(0)->text(QRectF());
    }
    PdfPrintPanels panels;
};

TEST_F(ReportOutputTest, StatementAsksAndPrints)
{
    prompts.answer(QStringLiteral("Drucken"));
    EXPECT_EQ(printStatement(books(), Statement::einnahmeUeberschuss, nullptr), 0);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Drucken oder in Datei ausgeben?"));
    // The statements offer no cancel button.
    EXPECT_EQ(prompts.shown.back().buttons, (QStringList{"Drucken", "In Datei"}));
    EXPECT_EQ(prompts.shown.back().defaultButton(), QStringLiteral("Drucken"));
    EXPECT_EQ(panels.shown, 1);
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("2.000,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("380,00")));
    EXPECT_TRUE(prompts.done());
}

TEST_F(ReportOutputTest, AccountReportToATextFile)
{
    const QString path = dataFolder() + QStringLiteral("konten.txt");
    // The answers are used up in the order of the run: first the question, then the path for the
    // file panel.
    prompts.answer(QStringLiteral("In Datei"));
    prompts.choosePaths({path});
    EXPECT_EQ(printKontoReport(books(), KontoReport::gegenkontenUebersicht, nullptr), 0);
    EXPECT_EQ(prompts.shown.back().buttons, (QStringList{"Drucken", "Abbrechen", "In Datei"}));
    EXPECT_EQ(prompts.shown.back().escapeButton(), QStringLiteral("Abbrechen"));
    ASSERT_FALSE(prompts.panels.empty());
    EXPECT_EQ(prompts.panels.back().title, QStringLiteral("Ausgabe-Datei wählen"));
    EXPECT_EQ(prompts.panels.back().proposedName, QStringLiteral("Gegenkonten Übersicht.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The text file begins with the UTF-8 byte order mark, which lets other programs recognise the
    // encoding of the umlauts.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("Erlöse")));
    EXPECT_EQ(panels.shown, 0);
    EXPECT_TRUE(prompts.done());
}

TEST_F(ReportOutputTest, CancelledQuestionOrPanelPutsOutNothing)
{
    // The zoom is set to an unusual value first, so a report that ends early without restoring it
    // would be noticed.
    tavo.formZoom = 1.5;
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(printKontoReport(books(), KontoReport::geldkontenUebersicht, nullptr), 0);
    prompts.answer(QStringLiteral("In Datei"));
    prompts.cancelPanel();
    // The two ways out differ for the caller: cancelling the question returns 0, cancelling the
    // file panel returns -1.
    EXPECT_EQ(printKontoReport(books(), KontoReport::geldkontenUebersicht, nullptr), -1);
    EXPECT_EQ(panels.shown, 0);
    EXPECT_FALSE(QFile::exists(panels.output));
    // The window's zoom is back after the early ends too.
    EXPECT_DOUBLE_EQ(tavo.formZoom, 1.5);
    EXPECT_TRUE(prompts.done());
}

TEST_F(ReportOutputTest, DepreciationTablePrintsWithoutAQuestion)
{
    // addListEntry() fills in the index of the new entry, and printAfaTable() takes the entries to
    // print as such indices.
    int i = -1;
    books().afa().addListEntry(nullptr, true, &i);
    Dict d = books().afa().dict(i);
    dicSetString(d, KEY("Name"), QStringLiteral("Lieferwagen"));
    EXPECT_EQ(printAfaTable(books(), {i}, nullptr), 0);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(printedText().contains(QStringLiteral("Lieferwagen")));
}

} // namespace
