/*
 * Checks how marked documents are handed to the bank program, from the action in the document list
 * through the dialog to the written SEPA files. The first test takes the whole path and looks at
 * the stored settings, the files and the mark left on each document. The second calls the dialog
 * directly, to see how target and due day change what it shows. Answers to the modal dialog are
 * registered before the call that opens it, and dialog and list are taken down before the base
 * fixture.
 */
#include "documents/widgets/DocumentWindowFixture.h"

#include "core/access/PrefAccess.h"
#include "documents/sepa/BankHandover.h"
#include "documents/widgets/ClBankX.h"
#include "documents/widgets/ClFaktur.h"
#include "documents/widgets/DocumentListActions.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"
#include "support/Shots.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {
// Two invoices and a credit note of a customer with account and mandate in a
// shown document list whose actions are connected; the installation's bank
// scripts in the test's resources.
class BankXWindowTest : public DocumentWindowFixture {
protected:
    // Order matters: the scripts and the environment variable have to be in place before the list
    // and its actions are used, and the documents before the list is built and calculated.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        const QString resources = dataFolder() + "Installation/";
        QDir().mkpath(resources + "Scripts");
        // The same handler file is copied under both names, so a script is found whichever target
        // the dialog is set to.
        for (const char* name : {"BankX", "MacGiro"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(SEPA_HANDLER), resources + "Scripts/" + name));
        qputenv("TAVOLIN2_RESOURCES", resources.toUtf8());
        prefSetObject(KEY("OwnerFirma"), Value(QStringLiteral("Tüftel & Söhne GmbH")));
        dicSetString(customer, KEY("Konto"), QStringLiteral("DE02120300000000202051"));
        dicSetString(customer, KEY("MandatId"), QStringLiteral("M-7"));
        dicSetDate(customer, KEY("MandatDatum"), *dayNumberToDate(day(2023, 2, 1)));
        // The customer's dictionary was written to directly, so the store has to be told about the
        // change.
        pers->store().setChanged(customer);
        for (auto [kind, nr] : {std::pair{FaktKind::rechnung, 1}, {FaktKind::rechnung, 2}, {FaktKind::gutschrift, 3}}) {
            const int i = addDoc(kind, {{kind, day(2026, 3, 2)}}, nr);
            docs().record(i)->fPersLink = int32_t(linkOf(customer));
            // Gives the three documents different amounts in cents: 1000, 2000 and 3000.
            docs().record(i)->fSum_brutto = 1000 * nr;
            docs().record(i)->set(FaktBit::euro, true);
        }
        list = std::make_unique<ClFaktur>(docs());
        list->awakeFromNib();
        connectDocumentListActions(*list);
        list->calcDisp(1);
        list->show();
        QApplication::processEvents();
    }
    // The list goes first, then the shared dialog, which would otherwise carry its state into the
    // next test. The environment variable belongs to the whole process and has to be removed for
    // the same reason.
    void TearDown() override
    {
        list.reset();
        resetBankXBox();
        qunsetenv("TAVOLIN2_RESOURCES");
        DocumentWindowFixture::TearDown();
    }
    // Row 0 passes false and the later rows true, so they join one selection.
    void markAll()
    {
        for (int r = 0; r < list->model()->rowCount(); ++r) list->markRow(r, r > 0);
        QApplication::processEvents();
    }
    // has() yields a truth value that is added as 0 or 1, so the sum is the number of documents
    // carrying the mark.
    int handedOver()
    {
        int n = 0;
        for (int i = 0; i < docs().count(); ++i) n += docs().record(i)->has(FaktBit::bankx);
        return n;
    }
    static void press(QWidget& d, const char* name) { childNamed<QPushButton>(d, name)->click(); }
    std::unique_ptr<ClFaktur> list;
};
} // namespace

TEST_F(BankXWindowTest, TheDialogTakesTheSettingsAndHandsTheMarkedDocumentsOver)
{
    markAll();
    ASSERT_EQ(list->markedDocuments().size(), 3u);
    // The menu is not popped up here, so its signal is emitted by hand before the state of the
    // action is read.
    emit childNamed<QMenu>(*list, "contextMenu")->aboutToShow();
    QAction* item = list->action(QStringLiteral("bankX"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    QAction* toolbarItem = list->toolbarItem(QStringLiteral("Banking"));
    ASSERT_NE(toolbarItem, nullptr);
    EXPECT_TRUE(toolbarItem->isEnabled());
    // Only registers the answer. It runs once the dialog is open, which happens in the trigger()
    // further down.
    prompts.inDialogOf<ClBankX>([&](ClBankX& d) {
        EXPECT_EQ(d.modulName(), "BankXBox");
        // The two invoices become direct debits, the credit note a transfer.
        EXPECT_EQ(childNamed<QLabel>(d, "anzahlTxt")->text(), "2 Lastschriften und 1 Überweisungen übergeben?");
        // The invoices fall due on another day than the credit note: each goes on its own.
        EXPECT_FALSE(d.transferDateBox->isVisibleTo(&d));
        EXPECT_TRUE(d.bankXBox->isVisibleTo(&d));
        EXPECT_EQ(d.subTypPopup->currentData().toInt(), 38);
        EXPECT_EQ(d.zweckField->text(), "Rechnung Nr. <FRECHNR> vom <FRECHDATUM>");
        childNamed<QLineEdit>(d, "kontoField")->setText("DE89 3704 0044 0532 0130 00");
        childNamed<QLineEdit>(d, "glaeubigerIdField")->setText("DE98ZZZ09999999999");
        EXPECT_LE(d.width(), 1366);
        EXPECT_LE(d.height(), 700);
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("bank-handover.png")));
        press(d, "okButton");
    });
    toolbarItem->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(handedOver(), 3);
    // The account is stored as typed, with its spaces.
    EXPECT_EQ(prefString(KEY("BankXKonto")), "DE89 3704 0044 0532 0130 00");
    EXPECT_EQ(prefString(KEY("GlaeubigerId")), "DE98ZZZ09999999999");
    // Sorted by name, so the debits come first. There are two files for three documents because
    // both invoices share one.
    const QStringList files = QDir(dataFolder()).entryList({"SEPA-*.xml"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].startsWith("SEPA-Lastschriften "));
    EXPECT_TRUE(files[1].startsWith("SEPA-Überweisungen "));

    // A second time asks about each document handed over; skipping all opens no dialog.
    markAll();
    // One answer for each of the three documents, since all of them were handed over above.
    for (int n = 0; n < 3; ++n) prompts.answer("Überspringen");
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.done());
    // Skipping a document also takes it out of the selection, so nothing is left to hand over.
    EXPECT_TRUE(list->markedDocuments().empty());
}

TEST_F(BankXWindowTest, MacGiroHidesTheBankXFieldsAndACommonDueDayShowsThePicker)
{
    ClBankX* d = bankXBox();
    prompts.inDialogOf<ClBankX>([&](ClBankX& box) {
        EXPECT_TRUE(box.transferDateBox->isVisibleTo(&box));
        EXPECT_EQ(box.transferDate->date(), QDate(2026, 3, 20));
        // The entry is looked up by its data value 1, the same value that is found in the
        // preference after OK.
        box.appPopup->setCurrentIndex(box.appPopup->findData(1));
        // Changing the index from code does not count as a choice by the user, so the handler is
        // called directly.
        box.changeApp();
        EXPECT_FALSE(box.bankXBox->isVisibleTo(&box));
        EXPECT_TRUE(saveShot(box.grab().toImage(), dataFolder(), QStringLiteral("bank-handover-macgiro.png")));
        box.transferDate->setDate(QDate(2026, 3, 25));
        press(box, "okButton");
    });
    // The last argument is the common due day. It only fills the picker: 20 March is proposed, 25
    // March is chosen, and the chosen day counts.
    EXPECT_EQ(d->edit(1, 0, day(2026, 3, 20)), ExitOk);
    EXPECT_EQ(prefLong(KEY("BankXMacGiro"), 0), 1);
    EXPECT_EQ(d->executionDay(), day(2026, 3, 25));
    EXPECT_TRUE(d->macGiro);

    prompts.inDialogOf<ClBankX>([&](ClBankX& box) {
        EXPECT_FALSE(box.bankXBox->isVisibleTo(&box));  // the target as stored
        press(box, "cancelButton");
    });
    // A due day of 0 means there is no common one. After Cancel the execution day is 0 too, so 25
    // March from the first round must not survive.
    EXPECT_NE(d->edit(1, 0, 0), ExitOk);
    EXPECT_EQ(d->executionDay(), 0);
}
