/*
 * Checks the dialog for the header of a document: remark, numbers and the dates that drive its
 * status. SetUp() creates one offer and keeps a copy of its state, inHeader() registers what to do
 * in the dialog, and openEditFakt() then runs it and returns true if it was cancelled. Most tests
 * end with unchanged(), which holds the document against that copy. Clock, calendar and, in one
 * test, the workspace are replaced by fakes, so no result depends on the machine.
 */
#include "documents/DocumentsFixture.h"

#include "contacts/PersonEditFakes.h"
#include "core/messages/MessageBoxes.h"
#include "core/units/Clock.h"
#include "documents/widgets/ClEditFaktur.h"
#include "documents/widgets/DocumentDialogs.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "support/DialogFit.h"
#include "support/Shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A document and the real header dialog; today is 2026-12-19.
class EditFakturTest : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setClock(&clock);
        setCalendarBridge(&calendar);
        // An offer dated 1 March 2026 with document number 5 and invoice number 0, which means it
        // has none.
        doc = addDoc(FaktKind::angebot, {{0, day(2026, 3, 1)}}, 5, 0);
        // Creating the offer counts as a change too. The flags are cleared afterwards so that they
        // report only what the dialog does.
        changeFlags().clearAll();
        // The record is copied by value, but the dictionary needs deepCopy(), since a plain copy
        // would follow every later change.
        before = *docs().record(doc);
        was = docs().dict(doc).deepCopy();
    }
    // The dialog goes first, while clock and calendar are still registered, then the pointers to
    // these members are cleared.
    void TearDown() override
    {
        resetEditFakturDialog();
        QApplication::processEvents();
        setCalendarBridge(nullptr);
        setClock(nullptr);
        DocumentsFixture::TearDown();
    }
    void inHeader(std::function<void(ClEditFaktur&)> act) { prompts.inDialogOf<ClEditFaktur>(std::move(act)); }
    // setText() clears the modified flag, so it is set again here. No editingFinished() is
    // emitted; unreadable or duplicate input is therefore expected to be found on OK.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->setText(text);
        field->setModified(true);
    }
    template <class W>
    static W* child(ClEditFaktur& d, const char* name)
    {
        W* w = d.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void press(ClEditFaktur& d, const char* name) { child<QPushButton>(d, name)->click(); }
    // True if the bytes of the record, the content of the dictionary and the change flag of the
    // list are all as they were after SetUp(). The flag also catches a dialog that writes back
    // equal values.
    bool unchanged()
    {
        return std::memcmp(docs().record(doc), &before, sizeof before) == 0 && Value(docs().dict(doc)) == Value(was)
            && !changeFlags().listChanged("Faktur");
    }

    ManualClock clock;
    FakeCalendar calendar;
    int doc = -1;
    FaktRecord before{};
    Dict was;
};
} // namespace

TEST_F(EditFakturTest, OkStoresTheRemarkAndADateAndMarksTheDocument)
{
    inHeader([&](ClEditFaktur& d) {
        EXPECT_FALSE(d.findChild<QPushButton*>("nextButton")->isVisibleTo(&d)) << "nothing to step to";
        EXPECT_EQ(d.focusWidget(), d.bemerkField);
        // The index of a date field is the kind of document, the same as in dateOld: slot 1
        // belongs to the order and stays hidden until its box is ticked.
        EXPECT_FALSE(d.dateTab[1]->isVisibleTo(&d));
        type(d.bemerkField, QStringLiteral("bitte bis Freitag"));
        child<QCheckBox>(d, "auftragCheck")->click();
        EXPECT_TRUE(d.dateTab[1]->isVisibleTo(&d));
        // A short form without leading zeros and with a two-digit year has to be read as 2 April
        // 2026.
        type(d.dateTab[1], QStringLiteral("2.4.26"));
        press(d, "okButton");
    });
    EXPECT_FALSE(openEditFakt(doc, -1, false));
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(dicString(docs().dict(doc), KEY("Remark")), QStringLiteral("bitte bis Freitag"));
    EXPECT_EQ(docs().record(doc)->dateOld[1], day(2026, 4, 2));
    // The status is not set directly: giving the offer an order date turns it into an order.
    EXPECT_EQ(docs().record(doc)->fStatus, FaktKind::auftrag);
    EXPECT_TRUE(changeFlags().listChanged("Faktur"));
}

TEST_F(EditFakturTest, CancelAndOkWithoutAnEditLeaveTheDocument)
{
    inHeader([&](ClEditFaktur& d) {
        type(d.bemerkField, QStringLiteral("verworfen"));
        d.gedrucktCheck->click();
        press(d, "cancelButton");
    });
    EXPECT_TRUE(openEditFakt(doc, -1, false));
    EXPECT_TRUE(unchanged());
    // The second round leaves with OK but without an edit, which must not mark the document
    // either.
    inHeader([&](ClEditFaktur& d) { press(d, "okButton"); });
    EXPECT_FALSE(openEditFakt(doc, -1, false));
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(prompts.done());
}

TEST_F(EditFakturTest, AnUnreadableDateKeepsTheDialogOpenWithTheFocusOnIt)
{
    inHeader([&](ClEditFaktur& d) {
        // Well formed, but February has no 31st, so the text cannot be turned into a day.
        type(d.dateTab[0], QStringLiteral("31.02.26"));
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), d.dateTab[0]);
        // The refused OK left the dialog open, so it takes a Cancel to let openEditFakt() return.
        press(d, "cancelButton");
    });
    EXPECT_TRUE(openEditFakt(doc, -1, false));
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(prompts.done());
}

TEST_F(EditFakturTest, ADuplicateInvoiceNumberKeepsTheDialogOpenWithItsMessage)
{
    // The invoice that already holds number 7. It is dated in 2026, the year named in the message.
    addDoc(FaktKind::rechnung, {{4, day(2026, 5, 1)}}, 6, 7);
    // Adding the second document raised the flag again, which would make unchanged() fail.
    changeFlags().clearAll();
    inHeader([&](ClEditFaktur& d) {
        // The number has to come before the tick: without one the invoice box is refused, as the
        // next test shows.
        type(d.rechNrField, QStringLiteral("7"));
        // With its number the document may take an invoice date.
        child<QCheckBox>(d, "rechnungCheck")->click();
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible());
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown.back().text,
                  boxText(QStringLiteral("|Rechnungsnummer 7 existiert schon!||Höchste vergebene Nr. im Jahr 2026 = 7")));
        press(d, "cancelButton");
    });
    EXPECT_TRUE(openEditFakt(doc, -1, false));
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(prompts.done());
}

TEST_F(EditFakturTest, AnInvoiceDateWithoutInvoiceNumberIsRefused)
{
    inHeader([&](ClEditFaktur& d) {
        // The message comes on the click itself and not on OK, so it is announced first.
        prompts.expectMessage();
        child<QCheckBox>(d, "rechnungCheck")->click();
        // The box has to spring back and its date field stay hidden, so that the OK below finds
        // nothing to store.
        EXPECT_FALSE(d.checkTab[4]->isChecked());
        EXPECT_FALSE(d.dateTab[4]->isVisibleTo(&d));
        press(d, "okButton");
    });
    EXPECT_FALSE(openEditFakt(doc, -1, false));
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(prompts.done());
}

TEST_F(EditFakturTest, ThePdfButtonOpensTheSavedFileOrSaysItIsGone)
{
    const QString folder = dataFolder() + "PDF";
    QDir().mkpath(folder);
    prefSetObject(KEY("PdfPath"), Value(folder));
    // The name has to match the one the dialog works out from kind and number of the document, or
    // the button would not appear.
    const QString file = QDir(folder).filePath(QStringLiteral("Angebot F-Nr.5 an ? ?.pdf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    // The workspace in use is kept and put back at the end, because the fake lives only as long as
    // this test.
    Workspace& desktop = workspace();
    FakeWorkspace opener;
    setWorkspace(&opener);
    inHeader([&](ClEditFaktur& d) {
        ASSERT_TRUE(d.pdfTab[0]->isVisibleTo(&d));
        // The document has no order file, so slot 1 offers no button.
        EXPECT_FALSE(d.pdfTab[1]->isVisibleTo(&d));
        d.pdfTab[0]->click();
        ASSERT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(opener.opened.front().toLocalFile(), file);
        // The file disappears while the dialog is open. The button is still there, so the second
        // click has to check again and report it.
        QFile::remove(file);
        prompts.expectMessage();
        d.pdfTab[0]->click();
        EXPECT_EQ(prompts.shown.back().text, boxText(file + QStringLiteral("\nist nicht (mehr) vorhanden.")));
        press(d, "cancelButton");
    });
    EXPECT_TRUE(openEditFakt(doc, -1, false));
    setWorkspace(&desktop);
    EXPECT_TRUE(prompts.done());
}

TEST_F(EditFakturTest, TheDialogFitsALaptopScreen)
{
    inHeader([&](ClEditFaktur& d) {
        QApplication::processEvents();
        EXPECT_LE(d.frameGeometry().width(), 1366);
        EXPECT_LE(d.height(), 700);
        // The lower bound keeps the check from passing on a dialog in which hardly any field was
        // found.
        EXPECT_GT(dialogfit::expectNoFieldCutOff(d), 40);
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("edit-faktur.png")));
        press(d, "cancelButton");
    });
    EXPECT_TRUE(openEditFakt(doc, -1, false));
}
