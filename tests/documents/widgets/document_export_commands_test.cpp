/*
 * Runs the export, billing, overview and import commands directly on a document list, without
 * opening a window, and reads the files they write. File panels and messages are answered from a
 * queue filled beforehand, and the print panel is replaced by one that prints to a PDF. The
 * exports, the billing and the overview return 0 on success and -1 when cancelled or refused; the
 * import returns an empty optional instead. The failure cases also check that no file was left
 * behind.
 */
#include "documents/widgets/DocumentWindowFixture.h"

#include "contacts/functions/PersonAddress.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/functions/FaktTitle.h"
#include "documents/widgets/DocumentExportCommands.h"
#include "forms/widgets/PrintPanels.h"
#include "support/LoopbackHttpServer.h"

#include <QFile>
#include <QPrinter>
#include "support/PdfPrintPanels.h"

#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {

class DocumentExportCommands : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        // The proposed file names contain the current day, so it is fixed here; the names expected
        // below carry 15.03.2024.
        setToday(QDate(2024, 3, 15));
        panels.output = dataFolder() + "Vendrik.pdf";
        setPrintPanels(&panels);
    }
    void TearDown() override
    {
        // panels is a member of the fixture, so the global pointer to it is cleared before the
        // fixture is destroyed.
        setPrintPanels(nullptr);
        DocumentWindowFixture::TearDown();
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so the content checks fail instead of the
        // test crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    PdfPrintPanels panels;
};
} // namespace

TEST_F(DocumentExportCommands, TheListsAskForTheirFileAndWriteIt)
{
    ScopedInstallationValue sender("DhlAbsenderName1", "Eigene Firma");
    const int doc = document(1);
    // The three list commands share one signature, so a table of function pointers takes them
    // through the same checks.
    const struct {
        int (*command)(Documents&, const std::vector<int>&);
        const char* name;
        const char* head;
    } lists[] = {
        {exportFakturCommand, "Faktur 15.03.2024.csv", "Status;Datum;"},
        {exportDHLCommand, "DHL 15.03.2024.csv", "Sendungsreferenz;Sendungsdatum;"},
        {exportDPDCommand, "DPD 15.03.2024.csv", "Anrede;Firma;"},
    };
    for (const auto& l : lists) {
        const QString path = dataFolder() + QString::fromUtf8(l.name);
        prompts.choosePaths({path});
        EXPECT_EQ(l.command(docs(), {doc}), 0) << l.name;
        ASSERT_FALSE(prompts.panels.empty());
        const Prompter::PanelRequest& asked = prompts.panels.back();
        EXPECT_EQ(asked.title, QStringLiteral("Ausgabe-Datei wählen"));
        EXPECT_EQ(asked.proposedName, QString::fromUtf8(l.name));
        EXPECT_EQ(asked.types, QStringList({"csv", "txt"}));
        const QByteArray bytes = bytesOf(path);
        // The file has to begin with the UTF-8 byte order mark, directly followed by the column
        // heads. Two line breaks mean one heading line and one row for the single document, both
        // terminated.
        EXPECT_TRUE(bytes.startsWith(QByteArray("\xEF\xBB\xBF") + l.head)) << bytes.toStdString();
        EXPECT_EQ(bytes.count('\n'), 2) << l.name;
    }
    EXPECT_TRUE(bytesOf(dataFolder() + "DHL 15.03.2024.csv").contains(";\"Eigene Firma\";"));
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentExportCommands, ACancelledPanelOrARefusalWritesNothing)
{
    const int doc = document(1);
    prompts.cancelPanel();
    EXPECT_EQ(exportDHLCommand(docs(), {doc}), -1);
    prompts.cancelPanel();
    EXPECT_EQ(bagAbrechnungCommand(docs(), {doc}), -1);

    // A name the file cannot carry: a message that names the document.
    persAdrSetString(customer, 0, KEY("Name1"), QStringLiteral("Halb") + QChar(0xDC00));
    const QString path = dataFolder() + "Faktur.csv";
    prompts.choosePaths({path});
    prompts.expectMessage();
    EXPECT_EQ(exportFakturCommand(docs(), {doc}), -1);
    EXPECT_TRUE(prompts.done());
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Rechnung"))) << prompts.shown.back().text.toStdString();
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("UTF-8"))) << prompts.shown.back().text.toStdString();
}

TEST_F(DocumentExportCommands, TheBillingFileFlagsWhatItBilled)
{
    ScopedInstallationValue number("BagNummer", "4711");
    dicSetLong(customer, KEY("KelvBAGNr"), 321);
    const int doc = document(1);
    docs().record(doc)->dateOld[FaktKind::rechnung] = day(2024, 3, 1);
    Dict d = docs().dict(doc);
    setMwstBrutto(d, 2, 11900);
    const QString path = dataFolder() + "BAG-Abrechnung.txt";
    prompts.choosePaths({path});
    EXPECT_EQ(bagAbrechnungCommand(docs(), {doc}), 0);
    const Prompter::PanelRequest& asked = prompts.panels.back();
    EXPECT_EQ(asked.title, QStringLiteral("Exportdatei für BAG-Abrechnung"));
    EXPECT_EQ(asked.proposedName, QStringLiteral("BAG-Abrechnung"));
    EXPECT_EQ(asked.types, QStringList({"txt"}));
    // The expected record is built from the values set above: 4711 ends the first field, 321 is
    // padded to five digits as 00321, and 11900 to eight as 00011900. The leading line break shows
    // that the record does not open the file.
    EXPECT_TRUE(bytesOf(path).contains("\r\n8104711 00321 00011900"));
    EXPECT_TRUE(docs().record(doc)->has(FaktBit::BAG_bezahlt));

    // A document without its customer stops the run before anything is written.
    QFile::remove(path);
    const int orphan = addDoc(FaktKind::rechnung, {{FaktKind::rechnung, day(2024, 3, 2)}});
    prompts.choosePaths({path});
    prompts.expectMessage();
    EXPECT_EQ(bagAbrechnungCommand(docs(), {orphan}), -1);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Kunde fehlt")));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DocumentExportCommands, TheArticleOverviewIsPrintedForTheMarkedArticle)
{
    const int doc = document(2);
    prompts.expectMessage();
    EXPECT_EQ(listeVendrikCommand(docs(), {doc}), -1);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("kein Artikel")));
    // Without a marked article the command gives up before it asks for a printer, so the panel
    // count is still 0.
    EXPECT_EQ(panels.shown, 0);

    arts->store().setMarked(arts->store().indexOfLink(linkOf(drill)), true);
    EXPECT_EQ(listeVendrikCommand(docs(), {doc}), 0);
    EXPECT_EQ(panels.shown, 1);
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(panels.output);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 1);
    std::unique_ptr<Poppler::Page> page = pdf->page(0);
    // A null rectangle makes Poppler return the text of the whole page.
    const QString text = page->text(QRectF());
    EXPECT_TRUE(text.contains(QStringLiteral("Bohrmaschine"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Stückzahl"))) << text.toStdString();

    // A refused print panel gives -1 like the missing article, but no message is queued for it.
    panels.accept = false;
    EXPECT_EQ(listeVendrikCommand(docs(), {doc}), -1);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentExportCommands, ThePatchNumbersComeFromTheChosenFile)
{
    prompts.cancelPanel();
    EXPECT_FALSE(importAufnaeherCommand().has_value());

    const QString path = dataFolder() + "Aufnaeher.csv";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Marks & No.,Motiv,Qty,Price,Amount\nA-1,Adler,2,US$0.53,US$1.06\n");
    // Closing flushes the data, so the import reads the complete file. The heading line does not
    // count as a row, and US$0.53 arrives as 53, the price in cents.
    f.close();
    prompts.choosePaths({path});
    const std::optional<Array> rows = importAufnaeherCommand();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(dicLong(rows->at(0).toDict(), KEY("Einzelpreis")), 53);
    EXPECT_EQ(prompts.panels.back().title, QStringLiteral("Aufnäher-Nummern importieren"));

    // A path that does not exist gives an empty result like a cancelled panel, but with a message.
    prompts.choosePaths({dataFolder() + "fehlt.csv"}, dataFolder());
    prompts.expectMessage();
    EXPECT_FALSE(importAufnaeherCommand().has_value());
    EXPECT_TRUE(prompts.done());
}
