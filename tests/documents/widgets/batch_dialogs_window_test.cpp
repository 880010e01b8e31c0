/*
 * Runs the commands that work on several marked documents and the dialogs around them: batch
 * print, batch mail, merging, receivables, mail texts, small lists, the group filter and the
 * article scanner. Printing and mailing go through global hooks, which the fixture points at a
 * counter that prints to a PDF file and at a mail store. Most tests queue a dialog handler, call
 * the command and then compare its return value with files, mails, preferences or documents. The
 * scanner window is not modal and is driven directly. Mail attachments outlive a batch, so that
 * state is reset around each test.
 */
#include "documents/widgets/DocumentWindowFixture.h"

#include "core/mail/MailHandover.h"
#include "documents/batch/BatchOutput.h"
#include "documents/batch/FaktMerge.h"
#include "documents/store/FaktLookups.h"
#include "documents/widgets/BatchCommands.h"
#include "documents/widgets/ClEMailBetreff.h"
#include "documents/widgets/ClForderungen.h"
#include "documents/widgets/ClLieferzeit.h"
#include "documents/widgets/ClOskerEmailBox.h"
#include "documents/widgets/ClOskerEmailListbox.h"
#include "documents/widgets/ClProjektBox.h"
#include "documents/widgets/ClScanner.h"
#include "documents/widgets/ClSubStatusListbox.h"
#include "documents/widgets/ClZusammenfassen.h"
#include "forms/widgets/PrintPanels.h"
#include "support/Children.h"
#include "support/KeptMail.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include <QItemSelectionModel>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {
// Takes the place of the print dialog: it counts how often it was asked, sends the printer to a
// PDF file and accepts. The output path must be set before the first print.
struct CountingPrintPanels : PrintPanels {
    bool print(QPrinter& printer, QWidget*) override
    {
        ++shown;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Because the first panel fixes the file for the printer, a batch that keeps using this
        // printer ends up in one document.
        printer.setOutputFileName(output);
        return true;
    }
    bool pageSetup(QPrinter&, QWidget*) override { return false; }
    int shown = 0;
    QString output;
};

class BatchDialogsWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        // The folder is created before the preference names it, so that a command writing PDFs
        // finds it.
        QDir().mkpath(dataFolder() + "PDFs");
        prefSetObject(KEY("PdfPath"), Value(QString(dataFolder() + "PDFs")));
        panels.output = dataFolder() + "Druck.pdf";
        // The hooks hold pointers to members of this fixture and are set back to null in TearDown,
        // before the members go.
        setPrintPanels(&panels);
        setMailHandover(&mail);
        // The attachments of the last batch are kept in global state and would show up in the next
        // test's dialog.
        batchMailState() = BatchMailState();
    }
    void TearDown() override
    {
        // The dialogs are kept between calls, so they are dropped first, while hooks and documents
        // are still there.
        resetEMailBetreff();
        resetZusammenfassenDialog();
        resetForderungenDialog();
        resetOskerEmailBox();
        resetOskerEmailListbox();
        resetSubStatusListbox();
        resetLieferzeitListbox();
        resetProjektBox();
        resetScannerWindow();
        batchMailState() = BatchMailState();
        setMailHandover(nullptr);
        setPrintPanels(nullptr);
        QApplication::processEvents();
        DocumentWindowFixture::TearDown();
    }
    static void press(QWidget& d, const char* name) { childNamed<QPushButton>(d, name)->click(); }
    // The window limits for a small laptop screen, in pixels. It is called inside the handlers,
    // while the dialog is open with its contents.
    static void fits(QWidget& w)
    {
        EXPECT_LE(w.width(), 1366);
        EXPECT_LE(w.height(), 700);
    }
    Link linkAt(int i) { return Link(uint32_t(docs().record(i)->f_link)); }

    CountingPrintPanels panels;
    KeptMail mail;
};
} // namespace

TEST_F(BatchDialogsWindowTest, BatchPrintShowsThePrintPanelForTheFirstDocumentOnly)
{
    const std::vector<int> marked{document(1), document(2), document(1)};
    // The result 0 means the batch ran through.
    EXPECT_EQ(stapeldruck(marked), 0);
    EXPECT_EQ(panels.shown, 1);
    // Printed into a file, the batch is one file with the pages of every document.
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(panels.output);
    // Poppler returns a null pointer for a file it cannot read, so this stops the test before the
    // pages are counted.
    ASSERT_TRUE(pdf);
    // Each of the three short documents takes one page.
    EXPECT_EQ(pdf->numPages(), 3);
    for (int i : marked) {
        EXPECT_TRUE(docs().record(i)->has(FaktBit::gedruckt));
        // Printing also gave each document a number; 0 would mean it still has none.
        EXPECT_NE(docs().record(i)->fRech_nr(), 0);
    }
    EXPECT_TRUE(prompts.done());
}

TEST_F(BatchDialogsWindowTest, TheSubjectDialogChoosesAttachmentsAndSendsAtOnceOrAsDrafts)
{
    // The batch mails need a recipient, and the documents made by the fixture belong to this
    // customer.
    persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("kunde@example.org"));
    prefSetObject(KEY("EmailSubject"), Value(QStringLiteral("Ihre Unterlagen")));
    const QString a = dataFolder() + "a.pdf", b = dataFolder() + "b.pdf", c = dataFolder() + "c.pdf";
    prompts.inDialogOf<ClEMailBetreff>([&](ClEMailBetreff& d) {
        EXPECT_EQ(d.betreffField->text(), QStringLiteral("Ihre Unterlagen"));
        EXPECT_EQ(d.attachTxt->text(), QStringLiteral("Keine"));
        EXPECT_FALSE(d.deleteButton->isEnabled());
        // The paths are queued before the click, since the file panel opens inside it. The second
        // choice adds to the first: two files and then one make three.
        prompts.choosePaths({a, b});
        d.chooseButton->click();
        prompts.choosePaths({c});
        d.chooseButton->click();
        EXPECT_EQ(d.attachTxt->text(), QStringLiteral("a.pdf & b.pdf & c.pdf"));
        ASSERT_FALSE(prompts.panels.empty());
        EXPECT_EQ(prompts.panels.back().title, QStringLiteral("E-Mail-Anhänge wählen"));
        EXPECT_FALSE(d.sofortButton->isDefault()) << "sending at once is never the default";
        EXPECT_EQ(childNamed<QPushButton>(d, "okButton")->text(), QStringLiteral("Als Entwurf"));
        d.betreffField->setText(QStringLiteral("Rechnungen Juni"));
        fits(d);
        shoot(&d, QStringLiteral("batch-mail-subject.png"));
        // This button confirms the dialog and also decides that the mails are sent, which the
        // sendNow flag shows below.
        press(d, "sofortButton");
    });
    const std::vector<int> marked{document(1), document(1)};
    ASSERT_EQ(emailPDF(marked), 0);
    EXPECT_TRUE(prompts.done());
    // The subject typed for this batch replaces the stored one and will be proposed next time.
    EXPECT_EQ(prefString(KEY("EmailSubject")), QStringLiteral("Rechnungen Juni"));
    ASSERT_EQ(mail.mails.size(), 2u);
    // There is one mail per document, and the chosen files are attached to both.
    for (const MailRequest& m : mail.mails) {
        EXPECT_TRUE(m.sendNow);
        EXPECT_TRUE(m.attachments.contains(c));
    }

    // The next batch shows the attachments kept; removed, they are gone. As drafts; Cancel outputs nothing.
    prompts.inDialogOf<ClEMailBetreff>([&](ClEMailBetreff& d) {
        EXPECT_EQ(d.attachTxt->text(), QStringLiteral("a.pdf & b.pdf & c.pdf"));
        d.deleteButton->click();
        EXPECT_EQ(d.attachTxt->text(), QStringLiteral("Keine"));
        press(d, "okButton");
    });
    ASSERT_EQ(emailText({document(1), document(1)}), 0);
    // Two mails from the first batch and two from this one. Index 3 is the last of them, made
    // through the draft button.
    ASSERT_EQ(mail.mails.size(), 4u);
    EXPECT_FALSE(mail.mails[3].sendNow);
    EXPECT_TRUE(batchMailState().attachments.isEmpty());
    prompts.inDialogOf<ClEMailBetreff>([&](ClEMailBetreff& d) { press(d, "cancelButton"); });
    // Cancel is reported as -1, and the number of mails stays at four.
    EXPECT_EQ(emailText({document(1), document(1)}), -1);
    EXPECT_EQ(mail.mails.size(), 4u);
    EXPECT_TRUE(prompts.done());
}

TEST_F(BatchDialogsWindowTest, TheMergeDialogStoresItsHeadingsAndTheMergedDocumentOpens)
{
    const std::vector<int> marked{document(1), document(2)};
    // Taken before merging, to show at the end that one document was added although the command
    // was called twice.
    const int before = docs().count();
    prompts.inDialogOf<ClZusammenfassen>([&](ClZusammenfassen& d) {
        EXPECT_FALSE(d.withHeaderCheck->isChecked());
        EXPECT_FALSE(d.header2Field->isEnabled()) << "the headings only with the check box";
        EXPECT_EQ(d.header2Field->text(), QStringLiteral("<FART> Nr. <FNR> vom <FDATUM>"));
        d.withHeaderCheck->setChecked(true);
        EXPECT_TRUE(d.header2Field->isEnabled());
        // With the first and third heading emptied, one heading line remains for each source
        // document.
        d.header1Field->setText(QString());
        d.header3Field->setText(QString());
        fits(d);
        shoot(&d, QStringLiteral("merge-dialog.png"));
        press(d, "okButton");
    });
    const Link merged = zusammenfassen(marked);
    // The command returns the new document's link, with 0 for no document. A link is not an index,
    // so it is looked up before the lines are read.
    ASSERT_NE(merged, 0u);
    EXPECT_TRUE(prefBool(KEY("UseConflateText"), false));
    const int m = findFakturByLink(docs(), merged);
    // Two headings plus one line from the first source and two from the second make five.
    EXPECT_EQ(lines(m).size(), 5) << "one heading per source, then its lines";
    EXPECT_NE(formularWindows().getFormularWindow(m), nullptr);

    prompts.inDialogOf<ClZusammenfassen>([&](ClZusammenfassen& d) {
        // The check box starts as it was confirmed last time, through the preference checked
        // above.
        EXPECT_TRUE(d.withHeaderCheck->isChecked());
        press(d, "cancelButton");
    });
    EXPECT_EQ(zusammenfassen(marked), 0u);
    EXPECT_EQ(docs().count(), before + 1);
    EXPECT_TRUE(prompts.done());
}

TEST_F(BatchDialogsWindowTest, TheReceivablesShowGroupedAmountsAndARedNegativeDifference)
{
    const struct {
        int kind;
        int64_t netto, brutto;
    } rows[] = {{FaktKind::rechnung, 123456, 146913}, {FaktKind::gutschrift, 200000, 238000}};
    // The documents are made without lines and get their sums written directly, in cents, so the
    // expected figures come from this table alone.
    for (const auto& r : rows) {
        const int i = addDoc(r.kind);
        docs().record(i)->set(FaktBit::euro, true);
        docs().record(i)->fSum_netto = r.netto;
        docs().record(i)->fSum_brutto = r.brutto;
    }
    prompts.inDialogOf<ClForderungen>([&](ClForderungen& d) {
        // Amounts are shown with a dot for thousands and a comma for cents: 123456 becomes
        // 1.234,56.
        EXPECT_EQ(d.rechNettoField->text(), QStringLiteral("1.234,56"));
        EXPECT_EQ(d.forderungBruttoField->text(), QStringLiteral("1.469,13"));
        EXPECT_EQ(d.gutNettoField->text(), QStringLiteral("-2.000,00"));
        // Credit notes count against invoices: 1.234,56 - 2.000,00 = -765,44.
        EXPECT_EQ(d.differenzNettoField->text(), QStringLiteral("-765,44"));
        EXPECT_EQ(d.differenzNettoField->palette().color(QPalette::Text), QColor(Qt::red));
        EXPECT_NE(d.rechNettoField->palette().color(QPalette::Text), QColor(Qt::red));
        EXPECT_TRUE(d.rechNettoField->isReadOnly());
        fits(d);
        shoot(&d, QStringLiteral("receivables.png"));
        press(d, "okButton");
    });
    showForderungen();
    EXPECT_TRUE(prompts.done());
}

TEST_F(BatchDialogsWindowTest, TheMailTextEditorWritesSubjectAndTextOnOkOnly)
{
    Array texts = oskerEmailArray();
    // The entry is a shared handle, so the array holds the same dictionary that the test goes on
    // reading below.
    Dict entry;
    dicSetString(entry, KEY("Name"), QStringLiteral("Auftrag erhalten"));
    dicSetLong(entry, KEY("Link"), 3);
    dicSetString(entry, KEY("EmailSubject"), QStringLiteral("Ihr Auftrag"));
    texts.append(Value(entry));

    prompts.inDialogOf<ClOskerEmailBox>([&](ClOskerEmailBox& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("E-Mail-Text für \"Auftrag erhalten\" ändern"));
        d.subjectField->setText(QStringLiteral("anders"));
        press(d, "cancelButton");
    });
    // Here false means cancelled. The list boxes opened later in these tests return false when
    // confirmed, so the two results must not be read alike.
    EXPECT_FALSE(oskerEmailBox()->openEmailTextBox(entry));
    EXPECT_EQ(dicString(entry, KEY("EmailSubject")), QStringLiteral("Ihr Auftrag"));
    EXPECT_FALSE(dicBool(entry, KEY("Changed")));

    prompts.inDialogOf<ClOskerEmailListbox>([&](ClOskerEmailListbox& list) {
        ASSERT_EQ(list.numberOfRows(), 1);
        fits(list);
        shoot(&list, QStringLiteral("mail-texts.png"));
        // The row is selected first, because editEntry() works on the selected one. The flags
        // clear any other selection and take in the whole row.
        list.tableView()->selectionModel()->select(list.model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Queued from inside the list's handler, because editEntry() opens the second dialog and
        // returns only after it closes.
        prompts.inDialogOf<ClOskerEmailBox>([&](ClOskerEmailBox& d) {
            EXPECT_EQ(d.subjectField->text(), QStringLiteral("Ihr Auftrag"));
            d.subjectField->setText(QStringLiteral("Auftragsbestätigung"));
            d.textView->setPlainText(QStringLiteral("Guten Tag,\nvielen Dank."));
            fits(d);
            shoot(&d, QStringLiteral("mail-text-editor.png"));
            press(d, "okButton");
        });
        list.editEntry();
        list.ok();
    });
    EXPECT_FALSE(oskerEmailListbox()->openOskerEmailListbox());
    // Read from the array again, so that the check covers what is stored there and not a handle
    // from before the edit.
    const Dict now = oskerEmailArray().at(0).toDict();
    EXPECT_EQ(dicString(now, KEY("EmailSubject")), QStringLiteral("Auftragsbestätigung"));
    EXPECT_EQ(dicString(now, KEY("EmailText")), QStringLiteral("Guten Tag,\nvielen Dank."));
    EXPECT_TRUE(dicBool(now, KEY("Changed")));
    // An edit confirmed with OK leaves the time of the change beside the Changed mark.
    EXPECT_FALSE(now.find(KEY("ChangeTime")) == nullptr);
    EXPECT_TRUE(prompts.done());
}

TEST_F(BatchDialogsWindowTest, TheSubStateAndDeliveryTimeListsEditTheirArraysAndCancelGivesThemBack)
{
    // One row per list box, so both run through the same steps. The array is given as a function
    // and fetched anew for each check, since cancelling may put a different array in its place.
    struct Case {
        const char* name;
        std::function<bool()> open;
        std::function<Array()> array;
        const char* shot;
    };
    const Case cases[] = {
        {"sub-states", [] { return subStatusListbox()->openSubStatusBox(); }, [this] { return docs().subStatusArray(); },
         "sub-states.png"},
        {"delivery times", [] { return lieferzeitListbox()->openLieferzeitBox(); },
         [this] { return docs().lieferzeitArray(); }, "delivery-times.png"},
    };
    for (const Case& c : cases) {
        const int count = c.array().size();
        prompts.inDialog(QString(), [&](QObject* w) {
            // Both dialogs derive from the same list box class, and that is enough to add a row
            // and close them.
            auto* list = qobject_cast<ClListbox*>(w);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->numberOfRows(), count) << c.name;
            // The row is added and then cancelled, so the count afterwards must be the one from
            // before the dialog.
            list->newEntry();
            fits(*list);
            shoot(list, QString::fromLatin1(c.shot));
            list->cancel();
        });
        // These two functions return true when cancelled and false after OK.
        EXPECT_TRUE(c.open()) << c.name << ": cancelled";
        EXPECT_EQ(c.array().size(), count) << c.name;
        prompts.inDialog(QString(), [&](QObject* w) {
            auto* list = qobject_cast<ClListbox*>(w);
            ASSERT_NE(list, nullptr);
            list->newEntry();
            list->ok();
        });
        EXPECT_FALSE(c.open()) << c.name;
        EXPECT_EQ(c.array().size(), count + 1) << c.name;
    }
    EXPECT_TRUE(prompts.done());
}

TEST_F(BatchDialogsWindowTest, TheGroupFilterListStoresKindAndModeOnOk)
{
    prompts.inDialogOf<ClProjektBox>([&](ClProjektBox& box) {
        EXPECT_TRUE(box.formularPopup->isVisibleTo(&box));
        // Entry 0 stands for any kind, so each document kind sits one place further down, at 1 +
        // kind.
        EXPECT_EQ(box.formularPopup->itemText(0), QStringLiteral("Jede Art"));
        EXPECT_EQ(box.formularPopup->itemText(1 + FaktKind::rechnung), docs().kindName(FaktKind::rechnung));
        box.formularPopup->setCurrentIndex(1 + FaktKind::rechnung);
        auto* mode = childNamed<QComboBox>(box, "filterModePopup");
        ASSERT_NE(mode, nullptr);
        // The mode is chosen by the value stored with the item, so its position in the popup does
        // not matter.
        mode->setCurrentIndex(mode->findData(1));
        fits(box);
        shoot(&box, QStringLiteral("group-filter.png"));
        box.ok();
    });
    EXPECT_EQ(openProjektFilter(false), 0);
    // The popup index is stored as it is, including the offset of one; 0 would mean any kind. The
    // kind goes to the preferences while the mode is kept with the documents.
    EXPECT_EQ(prefLong(KEY("FaktGroupFiltFormular"), 0), 1 + FaktKind::rechnung);
    EXPECT_EQ(dicLong(docs().root(), KEY("GroupFiltMode")), 1);

    prompts.inDialogOf<ClProjektBox>([&](ClProjektBox& box) {
        // Opened with true, the dialog offers no choice of kind.
        EXPECT_FALSE(box.formularPopup->isVisibleTo(&box)) << "hidden";
        box.filter_all();
    });
    // Asking for everything gives 1, where confirming a choice gave 0 above.
    EXPECT_EQ(openProjektFilter(true), 1);
    EXPECT_TRUE(prompts.done());
}

TEST_F(BatchDialogsWindowTest, TheScannerAddsScannedArticlesToTheFrontDocument)
{
    // The articles are shared handles, so the codes set here are found when the scanner looks them
    // up.
    dicSetString(screw, KEY("ArtklEAN"), QStringLiteral("4001111"));
    dicSetString(drill, KEY("ArtklEAN"), QStringLiteral("4002222"));
    ClScanner* s = scannerWindow();
    // The call returns with the window open, so the test goes on with its fields and needs no
    // queued handler.
    s->openScanner();
    EXPECT_EQ(s->artklBezeichField->text(), QStringLiteral("Noch kein Artikel"));
    EXPECT_EQ(s->EAN_ISBNTxt->text(), QStringLiteral("EAN:"));

    // No document window in front: the user is told, the code stays.
    s->EAN_ISBNField->setText(QStringLiteral("4001111"));
    // Announced first, because ok() shows the message before it returns. The code must survive, so
    // the user can open a document and try again.
    prompts.expectMessage();
    s->ok();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(s->EAN_ISBNField->text(), QStringLiteral("4001111"));

    const int doc = document(0);
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    // Scanned articles go to the front document window. Some platforms, such as one without a
    // display, do not activate windows, and the rest of the test would then have no target.
    if (documentWindows().frontDocument() != doc) GTEST_SKIP() << "no front window on this platform";
    // Two screws and one drill are scanned. The Return key plays the part of the line end that a
    // scanner sends after the code.
    for (const char* code : {"4001111", "4001111", "4002222"}) {
        s->EAN_ISBNField->setText(QString::fromLatin1(code));
        QTest::keyClick(s->EAN_ISBNField, Qt::Key_Return);
    }
    EXPECT_EQ(s->artklBezeichField->text(), QStringLiteral("Bohrmaschine"));
    EXPECT_EQ(s->anzahl->text(), QStringLiteral("1"));
    // Three scans have made just one line. Equal articles are counted in the scanner window and
    // written when a different one arrives, so the screws are in the document and the drill is
    // still waiting with a count of 1.
    ASSERT_EQ(lines(doc).size(), 1);
    // Quantities are stored in hundredths, so two screws are 200.
    EXPECT_EQ(dicLong(lines(doc).at(0).toDict(), KEY("ArtklAnzahl")), 200);
    s->EAN_ISBNField->setText(QStringLiteral("0000"));
    s->ok();
    // An unknown code is reported in the name field and not in a message box, so scanning can go
    // on.
    EXPECT_EQ(s->artklBezeichField->text(), QStringLiteral("Kein Artikel gefunden!"));
    s->EAN_ISBNField->setText(QStringLiteral("4002222"));
    // After the drill is scanned again and moved over, the document has its second line without a
    // third article having to be scanned.
    s->move();
    ASSERT_EQ(lines(doc).size(), 2);
    fits(*s);
    shoot(s, QStringLiteral("scanner.png"));
    EXPECT_TRUE(prompts.done());
}
