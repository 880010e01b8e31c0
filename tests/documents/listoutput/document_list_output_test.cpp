/*
 * Puts an invoice and a credit note through the two default list formats, one into a CSV file and
 * one into a PDF, and reads both files back. Marked rows of a ListState reach the output through
 * DocumentListSource, and ListOutput joins that source with a format; start() has to succeed
 * before anything is drawn.
 */
#include "documents/export/ExportFixture.h"

#include "documents/listoutput/DocumentListSource.h"
#include "forms/draw/PdfOutput.h"
#include "forms/listoutput/ListFormats.h"
#include "forms/listoutput/ListOutput.h"
#include "forms/rows/FormRows.h"
#include "framework/list/ListState.h"
#include "support/ListOutputReadBack.h"

#include <gtest/gtest.h>

namespace {
class DocumentListOutput : public ExportFixture {};
} // namespace

TEST_F(DocumentListOutput, AnInvoiceAndACreditNoteSumToTheirDifferenceInCsvAndPdf)
{
    const Dict a = customer(QStringLiteral("Adler"));
    const Dict b = customer(QStringLiteral("Bauer"));
    const int invoice = documentOf(a, FaktKind::rechnung, {{FaktKind::rechnung, day(2024, 3, 1)}}, 17, 5);
    rec(invoice).fSum_netto = 8403;
    rec(invoice).fSum_brutto = 10000;
    const int credit = documentOf(b, FaktKind::gutschrift, {{FaktKind::gutschrift, day(2024, 3, 2)}}, 18, 6);
    rec(credit).fSum_netto = 2521;
    // The credit note is stored with positive amounts, so the list has to subtract it: 100.00 -
    // 30.00 gives the 70,00 looked for in the PDF.
    rec(credit).fSum_brutto = 3000;
    ListState shown(docs().store());
    shown.showAll();
    // The empty range passed to start() takes the marked rows, so an unmarked document would be
    // left out.
    for (int row = 0; row < shown.disp().size(); ++row) shown.markRow(row, true);
    DocumentListSource source(shown, docs(), *pers);

    Dict root = docs().root();
    // The formats have to be in the root first, because they are fetched by position below: 1 for
    // the CSV file, 0 for the printed list.
    ASSERT_TRUE(addDefaultListFormats(ListFaktur, root));
    DictStore& formats = listFormatStore(ListFaktur, root);
    FormRows rows;
    const QString csv = dataFolder() + QStringLiteral("Belege.csv");
    ListOutput file(source, formats.dict(1));
    ASSERT_TRUE(file.start(rows, {}));
    EXPECT_EQ(file.drawToFile(csv), 2);
    const CsvRead read = readCsv(csv);
    EXPECT_TRUE(read.bom);
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[0], QStringList({"Art", "Nummer", "Datum", "Kundennummer", "Kunde", "Netto", "Brutto"}));
    QStringList customers;
    for (size_t i = 1; i < read.rows.size(); ++i) customers << read.rows[i].value(4);
    // Sorted before comparing, so the check does not depend on the order of the rows.
    customers.sort();
    EXPECT_EQ(customers, QStringList({"Adler", "Bauer"}));

    ListOutput print(source, formats.dict(0));
    ASSERT_TRUE(print.start(rows, {}));
    EXPECT_EQ(print.draw(), 2);
    const QString pdf = dataFolder() + QStringLiteral("Belege.pdf");
    ASSERT_TRUE(saveFormPdf(rows, pdf, false));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Belegliste"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("70,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Adler")) && text.contains(QStringLiteral("Bauer")));
}
