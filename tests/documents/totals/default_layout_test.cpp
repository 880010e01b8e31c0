/*
 * Runs whole documents through the built-in form layout and searches the result for what a
 * customer should read. Each test builds a document with document(), lays it out as rows or plain
 * text, and checks the texts, the record's sums or a saved PDF. The form source is a member of the
 * fixture that is handed out by pointer, so SetUp installs it before anything is laid out and
 * TearDown takes it back. Prices are gross cents and quantities hundredths of a piece: 100 and 119
 * mean one piece at 1,19.
 */
#include "documents/totals/TotalsFixture.h"

#include "contacts/functions/PersonAddress.h"
#include "documents/module/RealDocumentServices.h"
#include "documents/totals/FaktLayout.h"
#include "forms/draw/LetterheadFixture.h"
#include "forms/draw/PdfOutput.h"
#include "forms/formats/DefaultLayouts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// A new company's documents print with the installation's form layout: every
// kind lays out without a missing line, and the invoice comes out as a PDF
// with the address, the lines, the totals and the letterhead on every page.
namespace {
class DefaultLayout : public TotalsFixture {
protected:
    void SetUp() override
    {
        TotalsFixture::SetUp();
        // The document placeholders read the documents as the program hands them over.
        setFormDocumentSource(&source);
        // The array is a handle onto the stored list, so clearing and appending changes the
        // documents themselves. Only the default layout is left to print with.
        Array formats = docs().formularFormatArray();
        formats.clear();
        formats.append(Value(defaultFormLayout()));
        customer = addSampleCustomer();
    }
    // Alternates screws at 1,19 and drills at 119,00, one piece each, starting with a screw. Two
    // lines make 120,19 gross, a figure the tests look for. With a count of zero the document
    // stays empty, for letters or for lines a test adds itself.
    int document(int kind, int lineCount)
    {
        const int i = addDoc(kind);
        rec(i).fPersLink = int32_t(linkOf(customer));
        const Dict screw = article(QStringLiteral("Schraube M8"), 119);
        const Dict drill = article(QStringLiteral("Bohrmaschine"), 11900);
        for (int n = 0; n < lineCount; ++n) lines(i).append(Value(line(n % 2 ? drill : screw, 100, n % 2 ? 11900 : 119)));
        return i;
    }
    // Returns the row texts untrimmed and leaves the rows in the fixture, where the PDF test reads
    // page counts and saves them. They belong to the last document laid out.
    QStringList layout(int index)
    {
        rows.clear();
        EXPECT_EQ(layoutFaktur(docs(), index, rows, false), 0);
        return rowTexts(rows);
    }
    void TearDown() override
    {
        // The source dies with this fixture, so the pointer to it is withdrawn first and cannot
        // outlive it.
        setFormDocumentSource(nullptr);
        TotalsFixture::TearDown();
    }
    FakturFormSource source;
    Dict customer;
};
} // namespace

TEST_F(DefaultLayout, EveryKindOfANewCompanyPrintsAtOnce)
{
    // A line kind missing from a form would show a message, which the script does not allow.
    const struct {
        int kind;
        // Searched in the output as the heading. For the letter it only labels the trace, because
        // its checks end earlier.
        const char* title;
        // Checked both ways: a delivery note must lack the total just as an invoice must have it.
        bool prices;
    } kinds[] = {{FaktKind::angebot, "Angebot", true},         {FaktKind::bestaetigung, "Auftragsbestätigung", true},
                 {FaktKind::lieferschein, "Lieferschein", false}, {FaktKind::rechnung, "Rechnung", true},
                 {FaktKind::erinnerung, "Erinnerung", true},    {FaktKind::mahnung, "Mahnung", true},
                 {FaktKind::bestellung, "Bestellung", true},    {FaktKind::gutschrift, "Gutschrift", true},
                 {FaktKind::brief, "Brief", false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.title);
        const int doc = document(k.kind, k.kind == FaktKind::brief ? 0 : 2);
        if (k.kind != FaktKind::brief) {
            // This dict shares its data with the line in the document, so the text set here is
            // printed without storing the line again.
            Dict first = lines(doc).at(0).toDict();
            RichText text;
            text.append(QStringLiteral("verzinkt, DIN 933"), Dict());
            first.set(KEY("FormArtklText"), Value(text));
        }
        const QString all = layout(doc).join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral("Müller GmbH"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("12345 Musterstadt")));
        EXPECT_TRUE(all.contains(QStringLiteral("Mit freundlichen Grüßen")));
        if (k.kind == FaktKind::brief) {
            EXPECT_FALSE(all.contains(QStringLiteral("Schraube")));
            continue;
        }
        EXPECT_TRUE(all.contains(QString::fromUtf8(k.title))) << "the kind's name as the title";
        EXPECT_TRUE(all.contains(QStringLiteral("Schraube M8")));
        EXPECT_TRUE(all.contains(QStringLiteral("Bohrmaschine")));
        EXPECT_TRUE(all.contains(QStringLiteral("verzinkt, DIN 933"))) << "the line's own text under it";
        EXPECT_FALSE(all.contains(QLatin1Char('<'))) << "no placeholder left unmatched";
        EXPECT_EQ(all.contains(QStringLiteral("Gesamtbetrag")), k.prices) << "the totals, where the kind shows prices";
        // A purchase order shows the purchase prices.
        if (k.prices && k.kind != FaktKind::bestellung) {
            // 1,19 + 119,00, one piece of each article.
            EXPECT_TRUE(all.contains(QStringLiteral("120,19")));
        }
    }
}

TEST_F(DefaultLayout, TheInvoiceAsPdfWithTheLetterheadOnEveryPage)
{
    prefSetBool(KEY("UseGrafik1"), true);
    prefSetObject(KEY("DefGrafik1Path"), Value("Briefkopf.pdf"));
    prefSetBool(KEY("UseGrafik2"), true);
    prefSetObject(KEY("DefGrafik2Path"), Value("Folgeseite.pdf"));
    writeLetterhead(dataFolder() + "Briefkopf.pdf", QStringLiteral("Briefkopf Muster GmbH"));
    writeLetterhead(dataFolder() + "Folgeseite.pdf", QStringLiteral("Folgeseite Muster GmbH"));
    // 80 lines: one screw and one drill per pair, 40 × (1,19 + 119,00) gross.
    const int invoice = document(FaktKind::rechnung, 80);
    // Two different numbers, so a heading that took 4711 instead of the invoice number 815 would
    // fail the checks below.
    docs().record(invoice)->fFakt_nr = 4711;
    docs().record(invoice)->setFRech_nr(815);
    layout(invoice);
    // With a single page the checks of the following pages would not run, and the first and last
    // page would be the same.
    ASSERT_GE(rows.pageCount(), 2);
    // 40 × 12019 = 480760 cents, the 4.807,60 that the last page must print.
    EXPECT_EQ(rec(invoice).fSum_brutto, 40 * (119 + 11900));

    const QString out = dataFolder() + "Rechnung.pdf";
    QString error;
    ASSERT_TRUE(saveFormPdf(rows, out, true, &error)) << error.toStdString();
    std::unique_ptr<Poppler::Document> pdf = readPdf(out);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), rows.pageCount());
    const int last = pdf->numPages() - 1;
    for (int p = 0; p <= last; ++p) {
        SCOPED_TRACE(p);
        const QString text = pageText(*pdf, p);
        EXPECT_TRUE(text.contains(p == 0 ? "Briefkopf Muster GmbH" : "Folgeseite Muster GmbH")) << text.toStdString();
        // The articles alternate, so a page with two or more line rows shows both names. A last
        // page holding nothing but totals would fail here.
        EXPECT_TRUE(text.contains("Schraube M8"));
        EXPECT_TRUE(text.contains("Bohrmaschine"));
        EXPECT_EQ(text.contains("Müller GmbH"), p == 0) << "the address on the first page only";
        EXPECT_EQ(text.contains("Gesamtbetrag"), p == last) << "the totals at the end";
        if (p > 0) {
            EXPECT_TRUE(text.contains("Seite")) << "the head of a following page";
            EXPECT_TRUE(text.contains("Rechnung Nr. 815 vom")) << "the invoice number, not the document's";
        }
    }
    const QString first = pageText(*pdf, 0), end = pageText(*pdf, last);
    for (const char* part : {"Hauptstraße 12", "12345 Musterstadt", "Rechnung Nr. 815"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(part))) << part;
    // 4.807,60 gross, of it 19 % VAT.
    for (const char* part : {"4.807,60", "4.040,00", "767,60", "Zahlbar innerhalb von"})
        EXPECT_TRUE(end.contains(QString::fromUtf8(part))) << part << "\n" << end.toStdString();

    // Looked at: the first and the last page as pictures.
    const QString shots = qEnvironmentVariable("TAVOLIN_TEST_SHOTS");
    // The pictures go to the data folder; when the environment variable is set, a second copy goes
    // to the folder it names. At 72 dpi one pixel is one point.
    for (int p : {0, last}) {
        std::unique_ptr<Poppler::Page> page(pdf->page(p));
        ASSERT_TRUE(page);
        const QImage picture = page->renderToImage(72, 72);
        const QString name = QStringLiteral("invoice-page%1.png").arg(p + 1);
        EXPECT_TRUE(picture.save(dataFolder() + name));
        if (!shots.isEmpty()) picture.save(shots + QLatin1Char('/') + name);
    }
}

// A down payment on an invoice: the gross sum, the payment taken off, and what is left as the total.
TEST_F(DefaultLayout, DownPaymentsAreTakenOffTheTotal)
{
    const int invoice = document(FaktKind::rechnung, 2);
    Dict payment;
    dicSetMoney(payment, KEY("Betrag"), 5000);
    docs().dict(invoice).set(KEY("AnzahlungArray"), Value(Array{Value(payment)}));
    QStringList rows;
    // simplified() shrinks the column spacing to single blanks, so a label and its amount can be
    // searched as one string. The local list hides the fixture's rows, which layout() fills.
    for (const QString& r : layout(invoice)) rows << r.simplified();
    const QString all = rows.join(QLatin1Char('\n'));
    // 120,19 less the 50,00 paid leaves 70,19.
    EXPECT_TRUE(all.contains(QStringLiteral("Summe brutto 120,19"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("abzüglich Anzahlungen -50,00")));
    EXPECT_TRUE(all.contains(QStringLiteral("Gesamtbetrag EUR 70,19")));
}

TEST_F(DefaultLayout, ALargeVatRowKeepsTheNetAmountApartFromTheVat)
{
    const int invoice = document(FaktKind::rechnung, 0);
    // 10,000 × 119,00 is 1.190.000,00 gross, which splits into 1.000.000,00 net and 190.000,00 VAT
    // at 19 %.
    lines(invoice).append(Value(line(article(QStringLiteral("Anlage"), 11900), 1000000, 11900)));  // 10,000 pieces
    // The text output puts each column where the page does.
    const QStringList rows = faktPlainText(docs(), invoice, false).split(QLatin1Char('\n'));
    const QStringList vat = rows.filter(QStringLiteral("MwSt auf"));
    ASSERT_EQ(vat.size(), 1) << rows.join('\n').toStdString();
    // At least one blank must stand between the two amounts, and the VAT must end the row; digits
    // that ran together would not match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("1\\.000\\.000,00\\s+190\\.000,00$")).match(vat[0]).hasMatch())
        << vat[0].toStdString();
}
