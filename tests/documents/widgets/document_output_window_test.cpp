/*
 * Triggers the output commands of a document window (save, print, preview, mail, text and XML) and
 * checks when a draft becomes an issued document. A draft has number 0; a successful output gives
 * it a number and, depending on the command, a printed or mailed mark, while cancelling, failing
 * or previewing leaves it at 0. Print panel and mail program are global pointers that the tests
 * replace with recording objects and clear again. Written PDFs are opened with Poppler, so a
 * damaged file would not count as output.
 */
#include "documents/widgets/DocumentWindowFixture.h"

#include "core/mail/MailHandover.h"
#include "documents/functions/FaktTitle.h"
#include "forms/widgets/ClGraphic.h"
#include "forms/widgets/PrintPanels.h"
#include "support/KeptMail.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include "support/PdfPrintPanels.h"
#include "support/XRechnungRules.h"

#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {
} // namespace

class DocumentOutputWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        panels.output = dataFolder() + "Druck.pdf";
        setPrintPanels(&panels);
        // The folder is created and entered in the preferences before a window is opened, so
        // issued documents have a place for their PDF copies.
        QDir().mkpath(dataFolder() + "PDFs");
        prefSetObject(KEY("PdfPath"), Value(QString(dataFolder() + "PDFs")));
    }
    void TearDown() override
    {
        setPrintPanels(nullptr);
        DocumentWindowFixture::TearDown();
    }
    static QAction* action(ClFormular* w, const char* name)
    {
        // Searches the menu's own actions by object name, which does not depend on the visible
        // text. The result is null for an unknown name, so tests check it before they use a
        // command for the first time or rely on the list checked in the first test.
        for (QAction* a : w->actionMenu->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        return nullptr;
    }
    static int pages(const QString& path)
    {
        std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path);
        // -1 stands for a file that does not load, so a check for at least one page fails on a
        // missing or broken PDF.
        return pdf ? pdf->numPages() : -1;
    }
    PdfPrintPanels panels;
};

TEST_F(DocumentOutputWindowTest, SavingAsPdfIssuesTheDraftAndWritesBothFiles)
{
    const int doc = document(3);
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    for (const char* name : {"printFaktur", "savePdfFaktur", "issueOnlyFaktur", "previewFaktur"}) {
        QAction* a = action(w, name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    const QString chosen = dataFolder() + "Kunde.pdf";
    prompts.choosePaths({chosen});
    action(w, "savePdfFaktur")->trigger();
    EXPECT_TRUE(prompts.done());
    // The record is fetched after the trigger, so it shows the state the command left.
    const FaktRecord& r = *docs().record(doc);
    EXPECT_EQ(r.fRech_nr(), 1);
    EXPECT_TRUE(r.has(FaktBit::gedruckt));
    EXPECT_GE(pages(chosen), 1);
    const QString copy = faktPdfPath(docs(), doc, FaktKind::rechnung);
    // The page check on the chosen file comes first; otherwise two unreadable files would compare
    // equal as -1 and -1.
    EXPECT_EQ(pages(copy), pages(chosen));
}

TEST_F(DocumentOutputWindowTest, ACancelledSavePanelOrAFailedWriteIssuesNothing)
{
    const int doc = document(2);
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    prompts.cancelPanel();
    action(w, "savePdfFaktur")->trigger();
    // Cancelling must not use up a number, so both number fields are still 0.
    EXPECT_EQ(docs().record(doc)->fRech_nr(), 0);
    EXPECT_EQ(docs().record(doc)->fFakt_nr, 0);

    // A folder that is not there: a German message, no file, still a draft.
    const QString bad = dataFolder() + "fehlt/Kunde.pdf";
    prompts.choosePaths({bad}, dataFolder());
    prompts.expectMessage();
    action(w, "savePdfFaktur")->trigger();
    EXPECT_TRUE(prompts.done());
    EXPECT_FALSE(QFile::exists(bad));
    // The number and the printed mark depend on the file being written: choosing a path is not
    // enough to issue the document.
    EXPECT_EQ(docs().record(doc)->fRech_nr(), 0);
    EXPECT_FALSE(docs().record(doc)->has(FaktBit::gedruckt));
}

TEST_F(DocumentOutputWindowTest, IssueOnlyNumbersTheDocumentAndKeepsItsPdfCopy)
{
    const int doc = document(1);
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    action(w, "issueOnlyFaktur")->trigger();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(docs().record(doc)->fFakt_nr, 1);
    // Issuing alone numbers the document and writes the copy but does not mark it as printed,
    // unlike saving as PDF or printing.
    EXPECT_FALSE(docs().record(doc)->has(FaktBit::gedruckt));
    EXPECT_GE(pages(faktPdfPath(docs(), doc, FaktKind::rechnung)), 1);
}

TEST_F(DocumentOutputWindowTest, PrintingIssuesOnlyWhenThePrintPanelWasNotCancelled)
{
    const int doc = document(2);
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    // The same draft goes through both outcomes. The panel is shown each time, so its count rises
    // to 1 and then 2, but the number changes from 0 to 1 only on the accepted run.
    panels.accept = false;
    action(w, "printFaktur")->trigger();
    EXPECT_EQ(panels.shown, 1);
    EXPECT_EQ(docs().record(doc)->fRech_nr(), 0);
    EXPECT_FALSE(docs().record(doc)->has(FaktBit::gedruckt));

    panels.accept = true;
    w->printAction->trigger();  // the toolbar's button does the same
    EXPECT_EQ(panels.shown, 2);
    EXPECT_EQ(docs().record(doc)->fRech_nr(), 1);
    EXPECT_TRUE(docs().record(doc)->has(FaktBit::gedruckt));
    EXPECT_GE(pages(panels.output), 1);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentOutputWindowTest, ThePreviewShowsThePagesAndIssuesNothing)
{
    const int doc = document(2);
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    action(w, "previewFaktur")->trigger();
    // Pending events are handled first so that the preview is on screen. It is a top-level window
    // the command does not hand back, so it is found by its type and visibility.
    QApplication::processEvents();
    ClGraphic* preview = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* g = qobject_cast<ClGraphic*>(t); g && g->isVisible()) preview = g;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), faktTitle(docs(), doc, FaktKind::rechnung));
    // The preview has to fit a screen of 1366 by 768 pixels.
    EXPECT_LE(preview->width(), 1366);
    EXPECT_LE(preview->height(), 768);
    shoot(preview, QStringLiteral("document-preview.png"));
    preview->close();
    EXPECT_EQ(docs().record(doc)->fFakt_nr, 0);
}

TEST_F(DocumentOutputWindowTest, MailingWithPdfHandsTheCopyToTheMailProgramOrSaysThereIsNone)
{
    const int doc = document(1);
    persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("info@mueller.de"));
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    QAction* mail = action(w, "mailPdfFaktur");
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(mail->isEnabled());

    // No mail program: the message says so, and the document stays a draft.
    prompts.expectMessage();
    // No mail handover is installed yet, so this run covers the case without a mail program. The
    // number stays 0, and the toolbar action can then issue the same draft.
    mail->trigger();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(docs().record(doc)->fFakt_nr, 0);

    KeptMail mailer;
    setMailHandover(&mailer);
    w->mailAction->trigger();
    // Cleared before the assertions, because a failed ASSERT leaves the test at once and would
    // keep a global pointer to the local mailer.
    setMailHandover(nullptr);
    ASSERT_EQ(mailer.mails.size(), 1u);
    EXPECT_EQ(mailer.mails[0].recipients, QStringLiteral("info@mueller.de"));
    EXPECT_EQ(mailer.mails[0].attachments, QStringList{faktPdfPath(docs(), doc, FaktKind::rechnung)});
    // value(0) gives an empty string when there is no attachment, so this check fails without
    // reading past the end of the list.
    EXPECT_GE(pages(mailer.mails[0].attachments.value(0)), 1);
    EXPECT_TRUE(docs().record(doc)->has(FaktBit::e_mail));
}

TEST_F(DocumentOutputWindowTest, TheEInvoiceIsSavedWithTheNumbersItsOutputGives)
{
    setXRechnungSeller(QStringLiteral("Muster GmbH"));
    dicSetString(customer, KEY("Nr"), QStringLiteral("K-100"));
    // The Leitweg-ID is the buyer reference that an XRechnung has to carry.
    dicSetString(customer, KEY("LeitwegID"), QStringLiteral("04011000-12345-67"));
    persAdrSetString(customer, 0, KEY("Land"), QStringLiteral("Deutschland"));
    persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("einkauf@mueller.example"));
    const int doc = document(2);
    docs().record(doc)->set(FaktBit::netto, true);
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    QAction* save = action(w, "saveXRechnungFaktur");
    ASSERT_NE(save, nullptr);

    prompts.cancelPanel();
    save->trigger();
    EXPECT_EQ(docs().record(doc)->fRech_nr(), 0);

    const QString path = dataFolder() + "XRechnung.xml";
    prompts.choosePaths({path});
    save->trigger();
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(docs().record(doc)->fRech_nr(), 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    // The invoice number exists only once the output has issued the document, so finding 1 in the
    // XML shows that the file was written with the new number and not with the draft's 0.
    EXPECT_TRUE(xml.contains("<cbc:ID>1</cbc:ID>")) << xml.left(2000).toStdString();
}

TEST_F(DocumentOutputWindowTest, TheTextCommandsMailCopyAndSaveWhatTheDocumentHolds)
{
    const int doc = document(1);
    persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("info@mueller.de"));
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    for (const char* name : {"mailTextFaktur", "copyText", "xRechnungVorschau", "kelvXMLBestellung", "sepaQRCode"}) {
        ASSERT_NE(action(w, name), nullptr) << name;
        EXPECT_TRUE(action(w, name)->isEnabled()) << name;
    }

    // The document as text, on the clipboard and in a mail; the text copy issues nothing.
    action(w, "copyText")->trigger();
    // Copying the text is the one command in this part that leaves the draft at 0; mailing the
    // same text issues it as number 1 and marks it as mailed, without an attachment.
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Pos0"))) << text.toStdString();
    EXPECT_EQ(docs().record(doc)->fRech_nr(), 0);
    KeptMail mailer;
    setMailHandover(&mailer);
    action(w, "mailTextFaktur")->trigger();
    setMailHandover(nullptr);
    ASSERT_EQ(mailer.mails.size(), 1u);
    EXPECT_TRUE(mailer.mails[0].body.contains(QStringLiteral("Pos0")));
    EXPECT_TRUE(mailer.mails[0].attachments.isEmpty());
    EXPECT_EQ(docs().record(doc)->fRech_nr(), 1);
    EXPECT_TRUE(docs().record(doc)->has(FaktBit::e_mail));

    // The payment QR text of the issued invoice.
    prefSetValue(KEY("XRechKtoIBAN"), Value(QStringLiteral("DE02120300000000202051")));
    // Runs after the mail because the payment text names the invoice number: line eleven, qr[10],
    // ends with RN 1. The IBAN set just above is line seven, qr[6].
    action(w, "sepaQRCode")->trigger();
    const QStringList qr = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // split() returns an empty last entry after the final line break, so eleven lines give 12
    // entries.
    ASSERT_EQ(qr.size(), 12) << "eleven lines and the final line break";
    EXPECT_EQ(qr[0], QStringLiteral("BCD"));
    EXPECT_EQ(qr[6], QStringLiteral("DE02120300000000202051"));
    EXPECT_TRUE(qr[10].endsWith(QStringLiteral("RN 1 Dienstleistung"))) << qr[10].toStdString();

    // The XML order of a one-line purchase order, saved where the panel says.
    const int order = document(1, FaktKind::bestellung);
    ClFormular* o = open(order);
    ASSERT_NE(o, nullptr);
    const QString path = dataFolder() + "Bestellung.xml";
    prompts.choosePaths({path});
    action(o, "kelvXMLBestellung")->trigger();
    EXPECT_TRUE(prompts.done());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<copies>1</copies>"));
    EXPECT_EQ(prompts.panels.back().title, QStringLiteral("Als XML-Bestellung sichern"));
}
