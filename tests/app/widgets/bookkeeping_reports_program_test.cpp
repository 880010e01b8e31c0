/*
 * Checks that the wired program gives the Konten, Profit and AfA windows a report printer, then
 * prints one report from the profit window into a PDF and reads its text back with Poppler.
 */
#include "app/widgets/ProgramFixture.h"

#include "bookkeeping/widgets/ClAfa.h"
#include "bookkeeping/widgets/ClKonto.h"
#include "bookkeeping/widgets/ClProfit.h"
#include "core/shell/ModuleWindows.h"
#include "support/PdfPrintPanels.h"

#include <QFile>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {
class BookkeepingReportsProgram : public ProgramFixture {};
} // namespace

// The program hands the bookkeeping's windows the real report output: the
// statement of the new company's chart goes through its form into a PDF.
TEST_F(BookkeepingReportsProgram, TheWindowsPrintThroughTheirForms)
{
    start();
    ASSERT_EQ(ended, 0);
    for (const char* name : {"Konten", "Profit", "AfA"}) {
        ASSERT_TRUE(moduleWindows().exists(QString::fromLatin1(name))) << name;
        moduleWindows().open(QString::fromLatin1(name));
    }
    ClKonto* konten = ClKonto::adr4c();
    ClProfit* profit = ClProfit::adr4c();
    ClAfa* afa = ClAfa::adr4c();
    ASSERT_TRUE(konten && profit && afa);
    EXPECT_TRUE(ClKonto::hasReportPrinter());
    EXPECT_TRUE(ClProfit::hasReportPrinter());
    EXPECT_TRUE(ClAfa::hasReportPrinter());

    // The fixture's own panels decline to print, so these take their place for the one report. The
    // fixture's are put back straight after, before this local object goes out of scope.
    PdfPrintPanels pdf;
    pdf.output = home() + QStringLiteral("Gewinn.pdf");
    setPrintPanels(&pdf);
    prompts.answer(QStringLiteral("Drucken"));
    profit->printEUe();
    EXPECT_TRUE(prompts.done());
    setPrintPanels(&panels);
    EXPECT_EQ(pdf.shown, 1);
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf.output);
    ASSERT_TRUE(doc && doc->numPages() >= 1);
    // A null rectangle asks Poppler for the text of the whole page.
    const QString text = doc->page(0)->text(QRectF());
    EXPECT_TRUE(text.contains(QStringLiteral("Einnahme"))) << text.toStdString();
    // The form lies in the company's folder by now, so it can be looked up there by name.
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("Formate/Gewinn/Einnahme-Überschuß.Form")));
}
