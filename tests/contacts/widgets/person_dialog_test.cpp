/*
 * Drives the person dialog as a user would, from a double click in the list to one of its buttons,
 * and then compares the stored records with what was typed. Boxes and questions that come up on
 * the way are scripted with prompts before the click that causes them. After a close the tests
 * process events, so that the finished dialog has left the open windows before the next one is
 * opened. The rule behind many of the tests is that a record changes only where something was
 * edited, and only when the dialog stores.
 */
#include "contacts/widgets/PersonDialogFixture.h"
#include "support/Children.h"
#include "contacts/edit/EditAddresses.h"
#include "contacts/store/SecretText.h"
#include "contacts/widgets/ClSecretTextBox.h"
#include "contacts/widgets/RichTextField.h"
#include "core/archive/Archive.h"
#include "core/richtext/TextAttributes.h"
#include "core/settings/RecordImages.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/store/Link.h"
#include "framework/widgets/ClAnhangBox.h"
#include "framework/widgets/ClDragDropView.h"
#include "framework/widgets/ClMyImageView.h"
#include "framework/widgets/DialogAttachments.h"
#include "support/DialogFit.h"
#include "support/DropFiles.h"
#include "support/Shots.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Starts each test with two private persons and one firm in the list. The Dict members are handles
// on the stored records, so the tests read the outcome of a dialog straight from them.
class PersonDialogTest : public PersonDialogFixture {
protected:
    void SetUp() override
    {
        PersonDialogFixture::SetUp();
        adler = person(QStringLiteral("Adler<Anna"), QStringLiteral("1001"));
        becker = person(QStringLiteral("Becker<Bernd"), QStringLiteral("1002"));
        conrad = person(QStringLiteral("Conrad GmbH"), QStringLiteral("1003"));
        // The firm flag belongs to an address, not to the person; on address 0 it makes the dialog
        // show one company line instead of first and last name.
        persAdrSetLong(conrad, 0, KEY("IsFirma"), 1);
        showList();
        // Also fixes the row order Adler, Becker, Conrad, which the tests with Next and Previous
        // depend on.
        ASSERT_EQ(names(), (QStringList{"Anna Adler", "Bernd Becker", "Conrad GmbH"}));
    }
    int row(const Dict& p) const { return list->rowOf(p); }
    Dict adler, becker, conrad;
};

// Looks the row up by item data, because the menu's rows need not match the address indexes. Tags
// from 0 up are address indexes, and -2 is the entry that adds a contact person. The tag is
// wrapped as qlonglong so that it compares with the item data; findData gives -1 when nothing
// matches.
int addressMenuRow(const ClEditPerson& d, int64_t tag)
{
    return d.ansprechpartnerPopup->findData(QVariant::fromValue(qlonglong(tag)));
}
} // namespace

// Follows one edit from the fields to the record: names are joined as "last<first", the discount
// becomes hundredths, and the status pop-up's row becomes a status number.
TEST_F(PersonDialogTest, ADoubleClickOpensThePersonAndOkStoresWhatWasTyped)
{
    list->doubleClick(row(becker));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Personendaten (Bernd Becker)"));
    EXPECT_TRUE(d->vorNachBox1->isVisibleTo(d)) << "a private person's first line is split";
    EXPECT_EQ(d->vorname1->text(), QStringLiteral("Bernd"));
    EXPECT_EQ(d->nachname1->text(), QStringLiteral("Becker"));
    EXPECT_EQ(d->kundenNr->text(), QStringLiteral("1002"));
    EXPECT_TRUE(dicBool(becker, KEY("OpenDialog"))) << "the sync leaves it alone while its dialog is open";
    EXPECT_TRUE(childNamed<QPushButton>(*d, "nextButton")->isVisible());
    EXPECT_TRUE(childNamed<QPushButton>(*d, "previousButton")->isVisible());

    d->vorname1->setText(QStringLiteral("Bernhard"));
    d->strasse->setText(QStringLiteral("Lindenweg 4"));
    // Read with the German decimal comma and stored in hundredths of a percent: 2,5 becomes 250.
    d->rabatt->setText(QStringLiteral("2,5"));
    // The row is not the stored value: row 6 is stored as RechStatus 4.
    d->statusPopup->setCurrentIndex(6);  // Rechnung
    d->bemerk1->setText(QStringLiteral("Stammkunde"));
    // A second double click on the same person while the dialog holds unsaved edits; it must
    // neither open another window nor load the fields afresh, since the edits are expected in the
    // record below.
    list->doubleClick(row(becker));
    EXPECT_EQ(windows->openDialogs().size(), 1u) << "the open dialog comes to the front";
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(persAdrName1(becker, 0), QStringLiteral("Becker<Bernhard"));
    EXPECT_EQ(persAdrString(becker, KEY("Strasse"), 0), QStringLiteral("Lindenweg 4"));
    EXPECT_EQ(dicLong(becker, KEY("RabattProz")), 250);
    EXPECT_EQ(dicLong(becker, KEY("RechStatus")), 4);
    EXPECT_EQ(dicString(becker, KEY("Bemerk1")), QStringLiteral("Stammkunde"));
    EXPECT_FALSE(becker.contains(KEY("OpenDialog")));
    EXPECT_TRUE(pers->store().listChanged());
    EXPECT_EQ(pers->store().sortTimer(), 250);
    // The window is hidden at once but leaves the list of open dialogs only when the event loop
    // has run.
    QApplication::processEvents();
    EXPECT_TRUE(windows->openDialogs().empty());
}

TEST_F(PersonDialogTest, AnUnchangedPersonIsNotMarkedAndTheCloseBoxStoresByTheCloseMode)
{
    // ChangeTime is taken before the dialog opens, so that an OK without an edit can be shown to
    // leave even the time stamp alone.
    const Value stamp = adler.value(KEY("ChangeTime"));
    list->doubleClick(row(adler));
    childNamed<QPushButton>(*onlyDialog(), "okButton")->click();
    EXPECT_EQ(adler.value(KEY("ChangeTime")), stamp);
    EXPECT_FALSE(pers->store().listChanged());
    EXPECT_TRUE(calendar.calls.empty());

    // Mode 0 asks, and the answer decides; mode 1 stores and mode 2 discards, both without a
    // question.
    const struct {
        int64_t mode;
        const char* answer;  // the close question, or none
        bool stored;
    } modes[] = {{0, "Nicht sichern", false}, {0, "Sichern", true}, {1, nullptr, true}, {2, nullptr, false}};
    int n = 0;
    for (const auto& m : modes) {
        prefSetLong(KEY("EditCloseMode"), m.mode);
        list->doubleClick(row(adler));
        ClEditPerson* d = onlyDialog();
        ASSERT_NE(d, nullptr);
        // The number makes each round's text unique. After round 3 has stored "Notiz 3", round 4
        // types "Notiz 4" and discards it; with one fixed text the stored value of the round
        // before would look like a wrong store.
        const QString text = QStringLiteral("Notiz %1").arg(++n);
        d->bemerk2->setText(text);
        // An answer is queued only for the rows that expect a question.
        if (m.answer) prompts.answer(QString::fromUtf8(m.answer));
        d->close();
        EXPECT_FALSE(d->isVisible()) << m.mode;
        EXPECT_EQ(dicString(adler, KEY("Bemerk2")) == text, m.stored) << m.mode << " " << (m.answer ? m.answer : "");
        EXPECT_FALSE(adler.contains(KEY("OpenDialog"))) << "every way of closing ends the dialog";
        QApplication::processEvents();
        EXPECT_TRUE(windows->openDialogs().empty());
    }
}

// Walks Adler, Becker, Conrad, Becker, Adler. The five handlers are queued in that order, and each
// one ends with the button that brings up the person of the next handler. Every step stores the
// person being left, which the later visits confirm.
TEST_F(PersonDialogTest, NextAndPreviousStepThroughTheListInOneModalRun)
{
    inPersonDialog([](ClEditPerson& d) {
        EXPECT_EQ(d.nachname1->text(), QStringLiteral("Adler"));
        EXPECT_FALSE(childNamed<QPushButton>(d, "previousButton")->isVisible());
        d.bemerk1->setText(QStringLiteral("eins"));
        childNamed<QPushButton>(d, "nextButton")->click();
    });
    inPersonDialog([](ClEditPerson& d) {
        EXPECT_EQ(d.nachname1->text(), QStringLiteral("Becker"));
        EXPECT_TRUE(childNamed<QPushButton>(d, "nextButton")->isDefault()) << "Return keeps the direction";
        d.bemerk1->setText(QStringLiteral("zwei"));
        childNamed<QPushButton>(d, "nextButton")->click();
    });
    inPersonDialog([](ClEditPerson& d) {
        EXPECT_EQ(d.firmenname->text(), QStringLiteral("Conrad GmbH")) << "a firm's first line is single";
        EXPECT_FALSE(childNamed<QPushButton>(d, "nextButton")->isVisible()) << "the last row";
        childNamed<QPushButton>(d, "previousButton")->click();
    });
    inPersonDialog([](ClEditPerson& d) {
        EXPECT_EQ(d.bemerk1->text(), QStringLiteral("zwei")) << "stored on the way";
        d.bemerk1->setText(QStringLiteral("zwei und mehr"));
        // Return presses the default button. Conrad was left through Previous, so Previous is now
        // the default and the step leads back to Adler.
        QTest::keyClick(&d, Qt::Key_Return);  // Previous, the last direction
    });
    inPersonDialog([](ClEditPerson& d) {
        EXPECT_EQ(d.bemerk1->text(), QStringLiteral("eins"));
        childNamed<QPushButton>(d, "okButton")->click();
    });
    // Comes after all the handlers because the run is modal: the call returns when the fifth
    // handler has pressed OK, and the checks below see the finished walk.
    windows->open(adler, row(adler), false, -1, -1, true);
    EXPECT_EQ(prompts.dialogs, QStringList{QStringLiteral("ClEditPerson")}) << "one run for every person visited";
    EXPECT_EQ(dicString(adler, KEY("Bemerk1")), QStringLiteral("eins"));
    EXPECT_EQ(dicString(becker, KEY("Bemerk1")), QStringLiteral("zwei und mehr"));
    for (const Dict& p : {adler, becker, conrad}) EXPECT_FALSE(p.contains(KEY("OpenDialog")));
    EXPECT_EQ(g.noModal, 0);
}

// The new record is in the store from the moment its dialog opens, so Cancel has to take it out
// again. Next stores the present one and creates another in the same window.
TEST_F(PersonDialogTest, ANewPersonGoesAgainOnCancelAndNextStartsAnother)
{
    const int before = pers->store().count();
    list->newEntry();
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->newEntry());
    EXPECT_TRUE(childNamed<QPushButton>(*d, "nextButton")->isVisible()) << "a new person always offers Next";
    EXPECT_EQ(pers->store().count(), before + 1);
    childNamed<QPushButton>(*d, "cancelButton")->click();
    EXPECT_EQ(pers->store().count(), before) << "Cancel removes the new person";
    QApplication::processEvents();

    list->newEntry();
    d = onlyDialog();
    ASSERT_NE(d, nullptr);
    d->nachname1->setText(QStringLiteral("Dorn"));
    d->vorname1->setText(QStringLiteral("Dora"));
    childNamed<QPushButton>(*d, "nextButton")->click();
    // Dora and the empty person after her make two more than at the start; the Cancel below
    // removes the empty one only, which leaves one more.
    EXPECT_EQ(pers->store().count(), before + 2) << "stored, and the next new one made";
    ASSERT_TRUE(d->isVisible()) << "the same window goes on with the next new person";
    EXPECT_TRUE(d->newEntry());
    EXPECT_TRUE(d->nachname1->text().isEmpty());
    childNamed<QPushButton>(*d, "cancelButton")->click();
    EXPECT_EQ(pers->store().count(), before + 1);
    // New persons are appended, so once the empty one is gone Dora is the last in the store. She
    // must also have a row in the list.
    const int dorn = list->rowOf(pers->store().dict(pers->store().count() - 1));
    EXPECT_GE(dorn, 0);
    EXPECT_TRUE(names().contains(QStringLiteral("Dora Dorn")));
}

// The group box, the payment pop-up and a new contact person all take effect in the dialog at
// once. Cancel must undo each of them, so the whole record is compared and not just the text
// fields.
TEST_F(PersonDialogTest, CancelLeavesEveryKeyEvenThoseTheActionsChangeAtOnce)
{
    // Has to be a deep copy: a plain Dict shares its data with the stored record and would change
    // along with it, so the comparison could never fail.
    const Dict before = becker.deepCopy();
    prompts.inDialog(QStringLiteral("ClPersonGroupBox"), [](QObject* w) {
        auto* box = qobject_cast<ClPersonGroupBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Gruppen/Projekte einstellen"));
        EXPECT_FALSE(childNamed<QComboBox>(*box, "filterStatusPopup")->isVisibleTo(box));
        // Group 2 is the one whose name, "Lieferant", the button shows after the box is closed.
        tick(*box, 2, Qt::Checked);
        box->ok();
    });
    list->doubleClick(row(becker));
    ClEditPerson* d = onlyDialog();
    EXPECT_EQ(d->gruppeButton->text(), QStringLiteral("Keine Gruppe"));
    d->gruppeButton->click();
    EXPECT_EQ(d->gruppeButton->text(), QStringLiteral("Lieferant"));
    d->zahlartPopup->setCurrentIndex(2);
    // setCurrentIndex does not send activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand.
    emit d->zahlartPopup->activated(2);
    d->ansprechpartnerPopup->setCurrentIndex(addressMenuRow(*d, -2));
    emit d->ansprechpartnerPopup->activated(addressMenuRow(*d, -2));
    // Indexes count from 0 and this person had two addresses, so the added one gets 2.
    EXPECT_EQ(d->adrIdx, 2) << "a new contact person";
    childNamed<QPushButton>(*d, "cancelButton")->click();
    EXPECT_TRUE(RecordEdit::sameData(becker, before));
    EXPECT_EQ(becker.value(KEY("GroupIdxSet")), before.value(KEY("GroupIdxSet")));
    EXPECT_EQ(persAdrCount(becker), persAdrCount(before));
    EXPECT_FALSE(pers->store().listChanged());
}

// Moves through three addresses of one firm in a single dialog: 0 is the firm itself, 2 a new
// contact person, and 1 the delivery address. Each change of address must keep what was typed into
// the one before, because OK comes only at the end.
TEST_F(PersonDialogTest, ContactPersonsNameLinesAndABorrowedAddress)
{
    list->doubleClick(row(conrad));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->nameBox1->isVisibleTo(d)) << "a firm: company line single";
    EXPECT_TRUE(d->vorNachBox2->isVisibleTo(d)) << "and its contact name split";
    d->vorname2->setText(QStringLiteral("Clara"));
    d->nachname2->setText(QStringLiteral("Conrad"));
    // A new contact person with only a last name.
    emit d->ansprechpartnerPopup->activated(addressMenuRow(*d, -2));
    EXPECT_FALSE(d->lieferKdNrField->isHidden());
    d->firmaCheck->setChecked(false);
    // setChecked sends no clicked signal, so the switch to split name fields is called directly.
    d->setFirma();
    d->nachname1->setText(QStringLiteral("Ernst"));
    // The delivery address borrows Adler's invoice address.
    emit d->ansprechpartnerPopup->activated(addressMenuRow(*d, 1));
    EXPECT_EQ(d->adrIdx, 1);
    d->lieferKdNrField->setText(QStringLiteral("1001"));
    // setText does not count as finished editing, so the lookup of the number is called directly.
    // It fills the fields from customer 1001, which is Adler.
    d->changeLieferKdNr();
    EXPECT_EQ(d->nachname1->text(), QStringLiteral("Adler"));
    EXPECT_FALSE(d->strasse->isEnabled()) << "a borrowed address is read-only";
    // The contact person typed before the change of address is already listed by name, although
    // nothing has been stored yet.
    EXPECT_EQ(d->ansprechpartnerPopup->itemText(2), QStringLiteral("Ernst"));
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(persAdrName2(conrad, 0), QStringLiteral("Conrad<Clara"));
    ASSERT_EQ(persAdrCount(conrad), 3);
    // The separator stays when there is no first name, so a last name alone is stored as "Ernst<".
    EXPECT_EQ(persAdrName1(conrad, 2), QStringLiteral("Ernst<"));
    EXPECT_EQ(persAdrString(conrad, KEY("PersAltKdNr"), 1), QStringLiteral("1001"));
    EXPECT_TRUE(persAdrName1(conrad, 1).isEmpty()) << "only the number of a borrowed address is stored";
    EXPECT_EQ(persAdrLong(conrad, 2, KEY("Link")), 2);
}

// Covers both ways for a picture to come in, paste and drop. The scaling happens on arrival, while
// the file on disk has to wait for OK.
TEST_F(PersonDialogTest, APictureIsScaledOnTheWayInAndItsFileWrittenOnlyWhenStored)
{
    prefSetBool(KEY("PicsOnDisk"), true);
    QImage big(600, 300, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    // The path is built from the person's Link and address 0, so it can be worked out before any
    // file exists.
    const QString file = picturePath(1, dicLong(adler, KEY("Link")), 0, false, QStringLiteral("tiff"));
    // Cancel goes first: after the round with OK the file would be there already, and its absence
    // could no longer be checked.
    for (const bool keep : {false, true}) {
        list->doubleClick(row(adler));
        ClEditPerson* d = onlyDialog();
        ASSERT_NE(d, nullptr);
        QMimeData pasted;
        pasted.setImageData(big);
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        // The clipboard is emptied first, then given the picture; the empty QMimeData before it
        // belongs to the clipboard, which deletes it.
        QGuiApplication::clipboard()->setImage(big);
        d->imageView->setFocus();
        QTest::keySequence(d->imageView, QKeySequence::Paste);
        // The proportions are kept: 600 by 300 is two to one, so a width of 128 gives a height of
        // 64.
        EXPECT_EQ(d->imageView->image().size(), QSize(128, 64)) << "scaled to PicPixel as it comes in";
        (keep ? childNamed<QPushButton>(*d, "okButton") : childNamed<QPushButton>(*d, "cancelButton"))->click();
        EXPECT_EQ(QFile::exists(file), keep);
        QApplication::processEvents();
    }
    QImage stored;
    // The picture is held in the address as well as on disk, and there too in its scaled size.
    ASSERT_TRUE(stored.loadFromData(persAdr(adler, 0)->value(KEY("Image")).toData()));
    EXPECT_EQ(stored.size(), QSize(128, 64));
    // A dropped picture too.
    list->doubleClick(row(becker));
    ClEditPerson* d = onlyDialog();
    QMimeData dropped;
    dropped.setImageData(big);
    EXPECT_TRUE(d->imageView->takeDropped(&dropped));
    EXPECT_EQ(d->imageView->image().width(), 128);
    childNamed<QPushButton>(*d, "cancelButton")->click();
}

// The text must survive two conversions, into the editor and back and into the archive and back.
// Each run carries something that is easily lost: a named font with its size, a colour with a
// special underline and centring, or no attributes at all.
TEST_F(PersonDialogTest, TheInfoTextKeepsItsRunsThroughDialogArchiveAndDialog)
{
    Dict bold;
    bold.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Helvetica-Bold"), 14, 16}));
    Dict red;
    red.set(textattr::color(), Value(Color{0.8f, 0.1f, 0.1f, 1}));
    red.set(textattr::underline(), Value::int32(9));
    ParagraphFormat centred;
    centred.alignment = AlignCenter;
    red.set(textattr::paragraph(), paragraphValue(centred));
    RichText info;
    info.append(QStringLiteral("Wichtig: "), bold);
    info.append(QStringLiteral("nur Vorkasse\n"), red);
    info.append(QStringLiteral("seit 2020"), Dict());
    adler.set(KEY("Info"), Value(info));

    // Opened and stored with another edit: the text stays exactly as it was.
    list->doubleClick(row(adler));
    ClEditPerson* d = onlyDialog();
    // The remark makes the dialog store; with no edit at all OK would write nothing, and the check
    // on the text would prove nothing.
    d->bemerk1->setText(QStringLiteral("x"));
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_EQ(adler.value(KEY("Info")).toRichText(), info);
    QApplication::processEvents();

    // A word made italic in the dialog, stored, archived, read back and shown again.
    list->doubleClick(row(adler));
    d = onlyDialog();
    // find returns a cursor that has the word selected, so the italic button changes "2020" and
    // not the text before it.
    QTextCursor c = d->textView->editor()->document()->find(QStringLiteral("2020"));
    d->textView->editor()->setTextCursor(c);
    d->textView->italicButton->click();
    childNamed<QPushButton>(*d, "okButton")->click();
    const Value read = unarchiveObject(archiveObject(Value(adler)));
    ASSERT_TRUE(read.isDict());
    const RichText back = read.toDict().value(KEY("Info")).toRichText();
    // Three runs have become four, since the italic word splits the last one into "seit " and
    // "2020".
    ASSERT_EQ(back.runs().size(), 4u);
    // The run had no font of its own; making it italic gives it a named one, the oblique face of
    // Helvetica.
    EXPECT_EQ(fontOf(back.runs()[3].attributes)->name, QStringLiteral("Helvetica-Oblique"));
    EXPECT_EQ(dicLong(back.runs()[1].attributes, textattr::underline()), 9) << "the double underline survives";
    EXPECT_EQ(paragraphOf(back.runs()[1].attributes).alignment, AlignCenter);
    // Puts the text read from the archive into the record, so that the dialog opened next shows
    // that one and not the text still in memory.
    adler.set(KEY("Info"), Value(back));
    QApplication::processEvents();
    list->doubleClick(row(adler));
    d = onlyDialog();
    QTextCursor shown = d->textView->editor()->document()->find(QStringLiteral("2020"));
    // charFormat describes the character before the cursor's position, and after find that is the
    // last one of the word.
    EXPECT_TRUE(shown.charFormat().fontItalic());
    EXPECT_EQ(d->textView->editor()->document()->find(QStringLiteral("Wichtig")).charFormat().fontPointSize(), 14);
    EXPECT_EQ(d->textView->richText(), back);
    childNamed<QPushButton>(*d, "cancelButton")->click();
}

// Takes the protected text through three cases: taken over from its box into the record, left out
// of the template for new persons, and sealed under a password of its own. The check mark on the
// button tells whether there is a text, without showing it.
TEST_F(PersonDialogTest, TheProtectedTextIsEditedBehindTheMasterPassword)
{
    list->doubleClick(row(adler));
    ClEditPerson* d = onlyDialog();
    EXPECT_EQ(d->secretTextButton->text(), QStringLiteral("Geschützter Text"));
    // The cancelled box comes first, while the button still has no check mark; the same text is
    // then typed again and taken over.
    for (const bool take : {false, true}) {
        prompts.inDialog(QStringLiteral("ClSecretTextBox"), [take](QObject* w) {
            auto* box = qobject_cast<ClSecretTextBox*>(w);
            ASSERT_NE(box, nullptr);
            box->textView->editor()->setPlainText(QStringLiteral("PIN 4711"));
            (take ? childNamed<QPushButton>(*box, "okButton") : childNamed<QPushButton>(*box, "cancelButton"))->click();
        });
        d->secretTextButton->click();
        EXPECT_EQ(d->secretTextButton->text(), take ? QStringLiteral("Geschützter Text ✔") : QStringLiteral("Geschützter Text"));
    }
    EXPECT_FALSE(adler.contains(KEY("SecretText"))) << "only the working copy has it yet";
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_EQ(dicAttributedString(adler, KEY("SecretText")).text(), QStringLiteral("PIN 4711"));

    // The template of new persons does not take it.
    QApplication::processEvents();
    list->doubleClick(row(adler));
    // The template is made from the dialog's working copy, which does hold the protected text and
    // the mark of the open dialog; both have to be dropped, while the name stays.
    onlyDialog()->saveVoreinstellungButton->click();
    const Dict templ = pers->personenDefault().value();
    EXPECT_FALSE(templ.contains(KEY("SecretText")));
    EXPECT_FALSE(templ.contains(KEY("OpenDialog")));
    EXPECT_EQ(persAdrName1(templ, 0), QStringLiteral("Adler<Anna"));
    childNamed<QPushButton>(*onlyDialog(), "cancelButton")->click();

    // A text sealed under a password of its own opens only with it; a wrong one changes nothing.
    QApplication::processEvents();
    // The clear text from above goes first, so that the record starts this part with the sealed
    // form only.
    adler.remove(KEY("SecretText"));
    ASSERT_TRUE(writeSecretText(adler, RichText(QStringLiteral("versiegelt")), QStringLiteral("pw")));
    list->doubleClick(row(adler));
    d = onlyDialog();
    EXPECT_EQ(d->secretTextButton->text(), QStringLiteral("Geschützter Text ✔"));
    prompts.enterPassword(QStringLiteral("falsch"));
    // The wrong password is answered with a message. No handler for the text box is queued yet, so
    // the box is not expected to open.
    prompts.expectMessage();
    d->secretTextButton->click();
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Passwort ist falsch")));
    prompts.enterPassword(QStringLiteral("pw"));
    prompts.inDialog(QStringLiteral("ClSecretTextBox"), [this](QObject* w) {
        auto* box = qobject_cast<ClSecretTextBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(saveShot(box->grab().toImage(), dataFolder(), QStringLiteral("secrettext.png")));
        EXPECT_EQ(box->textView->richText().text(), QStringLiteral("versiegelt"));
        box->textView->editor()->setPlainText(QStringLiteral("neu versiegelt"));
        childNamed<QPushButton>(*box, "okButton")->click();
    });
    // The new text is sealed again under the password just entered, as reading it back with "pw"
    // shows; the clear key must stay away.
    d->secretTextButton->click();
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_FALSE(adler.contains(KEY("SecretText"))) << "never beside the sealed one in the clear";
    EXPECT_EQ(readSecretText(adler, QStringLiteral("pw"), nullptr)->text(), QStringLiteral("neu versiegelt"));
}

// Combines two things that reach an open dialog: a reminder set by the user, which goes to the
// calendar on OK, and a status set from outside, which the pop-up has to follow.
TEST_F(PersonDialogTest, ADueReminderOpensTheDialogAndTheDocumentsFigureIsShown)
{
    list->doubleClick(row(becker));
    ClEditPerson* d = onlyDialog();
    d->remindCheck->click();
    EXPECT_TRUE(d->remindDate->isVisibleTo(d));
    // A reminder that was just switched on starts at midnight, until a time is set.
    EXPECT_EQ(d->remindDate->time(), QTime(0, 0));
    d->remindDate->setDateTime(QDateTime(QDate(2030, 5, 6), QTime(9, 30)));
    // The label follows the date without any further action; 6 May 2030 is a Monday.
    EXPECT_EQ(d->weekdayTxt->text(), QStringLiteral("Mo."));
    // This call brings the new status to the open dialog, and the next line puts it into the
    // record itself. Status 6 is shown in row 8, and OK must write back the 6, not the row.
    windows->setPersStatus(becker, 6);
    dicSetLong(becker, KEY("RechStatus"), 6);
    EXPECT_EQ(d->statusPopup->currentIndex(), 8);
    childNamed<QPushButton>(*d, "okButton")->click();
    // One reminder makes one calendar entry, stored under the event's id so that the record knows
    // it.
    ASSERT_EQ(calendar.calls.size(), 1u);
    EXPECT_EQ(calendar.calls[0].title, QStringLiteral("Bernd Becker"));
    EXPECT_EQ(dateTimeOfDate(*calendar.calls[0].start), QDateTime(QDate(2030, 5, 6), QTime(9, 30)));
    EXPECT_EQ(dicLong(becker, KEY("RechStatus")), 6);
    EXPECT_EQ(dicString(becker, KEY("IcalId")), QStringLiteral("event-1"));
}

// Narrows the list in steps. Adler is in group 1, Becker in groups 1 and 2 with an invoice status,
// and Conrad is in neither, so group 1 leaves two persons and the added status leaves one.
TEST_F(PersonDialogTest, TheGroupFilterAsksTheGroupListAndCancelKeepsTheFilter)
{
    Dict g = pers->store().dict(pers->store().indexOfRecord(adler));
    g.set(KEY("GroupIdxSet"), Value(IndexSet{1}));
    pers->store().setChanged(adler);
    dicSetLong(becker, KEY("RechStatus"), 4);
    becker.set(KEY("GroupIdxSet"), Value(IndexSet{1, 2}));
    pers->store().setChanged(becker);
    inGroupBox([this](ClPersonGroupBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Gruppen/Projekt-Filter auswählen"));
        EXPECT_TRUE(childNamed<QComboBox>(box, "filterStatusPopup")->isVisible());
        EXPECT_TRUE(box.mixedState());
        EXPECT_TRUE(saveShot(box.grab().toImage(), dataFolder(), QStringLiteral("person-group-filter.png")));
        // The tick stays in force for the second filter run, which changes the status alone.
        tick(box, 1, Qt::Checked);
        box.ok();
    });
    filter(PersonFilter::groupFilter);
    EXPECT_EQ(names(), (QStringList{"Anna Adler", "Bernd Becker"}));
    // The status filter of the same list: only persons with an invoice.
    inGroupBox([](ClPersonGroupBox& box) {
        childNamed<QComboBox>(box, "filterStatusPopup")->setCurrentIndex(7);  // "Rechnung": RechStatus 4
        box.ok();
    });
    filter(PersonFilter::groupFilter);
    EXPECT_EQ(names(), QStringList{"Bernd Becker"});
    inGroupBox([](ClPersonGroupBox& box) {
        // Unticks the group and then cancels: both the shown names and the stored set of groups
        // must be as before.
        tick(box, 1, Qt::Unchecked);
        box.cancel();
    });
    filter(PersonFilter::groupFilter);
    EXPECT_EQ(names(), QStringList{"Bernd Becker"}) << "a cancelled choice keeps the filter in force";
    // The choice of groups is kept with the list's own settings, not in the person records.
    EXPECT_EQ(pers->personenDic().value(KEY("GroupPosIdxSet")).toIndexSet(), IndexSet{1});
}

// Marks the first and the third row and leaves out the one between, so that a change spilling over
// to an unmarked person would show.
TEST_F(PersonDialogTest, TheMarkedPersonsGetTheirGroupsThroughTheGroupList)
{
    const Value beckersGroups = becker.value(KEY("GroupIdxSet"));
    select({row(adler), row(conrad)});
    inGroupBox([](ClPersonGroupBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Gruppen/Projekte für Markierte einstellen"));
        EXPECT_FALSE(childNamed<QComboBox>(box, "filterStatusPopup")->isVisibleTo(&box));
        tick(box, 3, Qt::Checked);
        box.ok();
    });
    list->setGroup();
    for (const Dict& p : {adler, conrad}) EXPECT_EQ(p.value(KEY("GroupIdxSet")).toIndexSet(), IndexSet{3});
    EXPECT_EQ(becker.value(KEY("GroupIdxSet")), beckersGroups);
    // Setting the groups also keeps the count of members up to date: group 3 now has Adler and
    // Conrad.
    EXPECT_EQ(dicLong(pers->groups().dict(pers->groups().indexOfLink(3)), KEY("Member")), 2);
    EXPECT_TRUE(dicBool(adler, KEY("Changed")));
}

// Every field of the dialog at its default size: none cut off, none outside the window; it fits a
// laptop screen and can be made smaller.
TEST_F(PersonDialogTest, AtItsDefaultSizeNoFieldIsCutOff)
{
    list->doubleClick(row(conrad));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    // Lets the layout settle before the picture is taken and the fields are measured.
    QApplication::processEvents();
    EXPECT_TRUE(saveShot(d->grab().toImage(), dataFolder(), QStringLiteral("person-dialog.png")));
    EXPECT_GT(dialogfit::expectNoFieldCutOff(*d), 80);
    dialogfit::expectFitsALaptop(*d, dataFolder(), QStringLiteral("person-dialog"));
    childNamed<QPushButton>(*d, "cancelButton")->click();
}

// Files are copied into the attachment folder as soon as they are dropped, before any OK. The
// count on the button must follow both ways in, the drop on the dialog and the insert in the box.
TEST_F(PersonDialogTest, TheAttachmentButtonCountsTheFilesDroppedOnItAndOpensTheList)
{
    ASSERT_TRUE(QDir(dataFolder()).mkpath("Anhänge") && QDir(dataFolder()).mkpath("Quelle"));
    // The trailing slash is needed, because file names are appended to this path as they are.
    tavo.anhangPath = dataFolder() + "Anhänge/";
    QStringList files;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"}) {
        // Empty files are enough here; each one is closed when f goes out of scope at the end of
        // its round.
        QFile f(dataFolder() + "Quelle/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        files << f.fileName();
    }
    list->doubleClick(row(conrad));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->anhangButton->isEnabled());
    EXPECT_EQ(d->anhangButton->text(), QStringLiteral("0 Anhänge"));
    ASSERT_TRUE(dropFiles(d->attachments()->dropView(), files.mid(0, 3)));
    EXPECT_EQ(d->anhangButton->text(), QStringLiteral("3 Anhänge"));
    const QString link = linkText(dicLong(conrad, KEY("Link")));
    // The copy is named from "P", the person's link text, a running number and the old file name,
    // so a.pdf as the first becomes _1_a.pdf. The number goes on in the box, where e.pdf gets 5.
    EXPECT_TRUE(QFile::exists(tavo.anhangPath + "P" + link + "_1_a.pdf"));

    prompts.inDialogOf<ClAnhangBox>([&](ClAnhangBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Personen-Anhänge verwalten"));
        EXPECT_EQ(box.numberOfRows(), 3);
        box.insertFiles(files.mid(3));
        box.ok();
    });
    d->anhangButton->click();
    EXPECT_EQ(d->anhangButton->text(), QStringLiteral("5 Anhänge"));
    d->bemerk1->setText(QStringLiteral("mit Unterlagen"));
    // The attachments are already in the record when OK is pressed, so that difference must not be
    // taken for a change made by somebody else.
    childNamed<QPushButton>(*d, "okButton")->click();  // no question: the attachments changed nothing underneath
    EXPECT_EQ(dicString(conrad, KEY("Bemerk1")), QStringLiteral("mit Unterlagen"));
    EXPECT_EQ(dicArray(conrad, KEY("AnhangArray")).size(), 5);
    EXPECT_TRUE(QFile::exists(tavo.anhangPath + "P" + link + "_5_e.pdf"));
    // The attachment box is shared and outlives this dialog, so it is reset before the fixture
    // takes the test's data down.
    resetSharedAnhangBox();
}

namespace {
// The record's archive, without the mark of its open dialog.
QByteArray bytesOf(const Dict& d)
{
    // The mark is removed from a copy; taken out of the record itself, it would tell the program
    // that the dialog is closed.
    Dict copy = d.deepCopy();
    copy.remove(KEY("OpenDialog"));
    return archiveObject(Value(copy));
}

// A person whose stored values no field shows exactly: an untrimmed number, a
// double with a long fraction, Links and indexes no pop-up lists, dates away
// from noon, a rich text, texts with blanks around them, flags kept as numbers.
void makeAwkward(Dict& p)
{
    dicSetString(p, KEY("Nr"), QStringLiteral(" 1001 "));
    // One third has no finite decimal form, so writing back what the field shows would change the
    // value.
    p.set(KEY("ProvisionProz"), Value(1.0 / 3.0));
    // The width of an integer counts as well: the same number stored again as int64 could alter
    // the archive's bytes.
    p.set(KEY("RabattProz"), Value::int32(1250));
    // Numbers that no pop-up offers, and flags that hold more than 0 or 1; a dialog that wrote
    // back its current row or check mark would replace them.
    for (const auto& [key, value] : {std::pair{"FormatLink", 77}, std::pair{"ZahlartLink", 99}, std::pair{"ZZusatztextLink", 55},
                                     std::pair{"Fixpreis", 9}, std::pair{"RechStatus", 42}, std::pair{"XRechnung", 7},
                                     std::pair{"Einzugsart", 5}})
        p.set(Key(key), Value::int64(value));
    // A field that shows only the day would lose the time, and for the reminder below it could be
    // the 37 seconds.
    p.set(KEY("MandatDatum"), Value(dateOfDateTime(QDateTime(QDate(2020, 2, 3), QTime(3, 4, 5)))));
    p.set(KEY("LastBuy"), Value::int32(int32_t(dayNumberOfQDate(QDate(2025, 11, 30)))));
    p.set(KEY("RemindTime"), Value(dateOfDateTime(QDateTime(QDate(2030, 1, 2), QTime(10, 15, 37)))));
    RichText info;
    Dict bold;
    bold.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Helvetica-Bold"), 14, 16}));
    info.append(QStringLiteral("Wichtig: "), bold);
    info.append(QStringLiteral("nur Vorkasse"), Dict());
    p.set(KEY("Info"), Value(info));
    dicSetString(p, KEY("Bemerk1"), QStringLiteral("  Notiz mit Rand  "));
    dicSetString(p, KEY("Url"), QStringLiteral("www.example.org|zweite Zeile"));
    p.set(KEY("TeskLangeNr"), Value::int32(12));
    dicSetString(p, KEY("TeskAbusNr"), QStringLiteral(" A-7 "));
    p.set(KEY("KelvBAGNr"), Value::int64(4711));
    dicSetString(p, KEY("ShopKdNr"), QStringLiteral(" shop 1 "));
    p.set(KEY("Dateinutzung"), Value::int32(1));
    persAdrSetString(p, 0, KEY("Strasse"), QStringLiteral("Hauptstr. 1  "));
    persAdrSetString(p, 0, KEY("Titel"), QStringLiteral("Dr. h.c."));
    // This is a handle on the address inside the person, so the two set calls below change p
    // itself.
    Dict a = persAdr(p, 0).value();
    a.set(KEY("Geburtstag"), Value(dateOfDateTime(QDateTime(QDate(1980, 3, 15), QTime(3, 0)))));
    a.set(KEY("IsFirma"), Value::int32(0));
    // The second address has awkward blanks too, so that showing it and going back is also put to
    // the test.
    const int64_t delivery = appendContactPerson(p);
    persAdrSetString(p, delivery, KEY("Name1"), QStringLiteral("Lager <Nord"));
    persAdrSetString(p, delivery, KEY("Ort"), QStringLiteral(" Kiel"));
}
} // namespace

// OK, the close box and Next store nothing of a person nobody edited, however
// the stored values look: the record keeps its very bytes, nothing is marked or sent.
TEST_F(PersonDialogTest, StoringWithoutAnEditLeavesTheRecordByteForByte)
{
    makeAwkward(adler);
    // Preparing the record may have left marks behind. They are cleared before the bytes are
    // taken, so that any mark found later comes from the dialog.
    pers->store().setListChanged(false);
    adler.remove(KEY("Changed"));
    const QByteArray before = bytesOf(adler);
    // With mode 1 the close box stores without asking, which makes it a true counterpart to OK.
    prefSetLong(KEY("EditCloseMode"), 1);
    // Each way ends with the dialog closed. All of them run on the same record and compare with
    // the same first bytes, so damage done by one way cannot hide in the next.
    const struct {
        const char* way;
        std::function<void(ClEditPerson&)> store;
    } ways[] = {
        {"OK", [](ClEditPerson& d) { childNamed<QPushButton>(d, "okButton")->click(); }},
        {"close box", [](ClEditPerson& d) { d.close(); }},
        {"Next", [](ClEditPerson& d) {
             // Next stores Adler and shows the neighbour in the same window; Cancel then closes it
             // without touching either person.
             childNamed<QPushButton>(d, "nextButton")->click();
             childNamed<QPushButton>(d, "cancelButton")->click();  // on the neighbour
         }},
        {"another address shown", [](ClEditPerson& d) {
             // Going to address 1 and back reads the fields of both addresses into the working
             // copy, where a blank or a time could get lost.
             emit d.ansprechpartnerPopup->activated(addressMenuRow(d, 1));
             emit d.ansprechpartnerPopup->activated(addressMenuRow(d, 0));
             childNamed<QPushButton>(d, "okButton")->click();
         }},
    };
    for (const auto& w : ways) {
        list->doubleClick(row(adler));
        ClEditPerson* d = onlyDialog();
        ASSERT_NE(d, nullptr);
        // A Link without an item is shown as such a placeholder, so the user sees that something
        // is stored, and the dialog can tell it from a choice.
        EXPECT_EQ(d->formatPopup->currentText(), QStringLiteral("Formular nicht verfügbar")) << w.way;
        EXPECT_EQ(d->zahlartPopup->currentText(), QStringLiteral("(nicht in der Liste)"));
        w.store(*d);
        EXPECT_FALSE(d->isVisible()) << w.way;
        // Compared inside EXPECT_TRUE, so that a failure prints the way and not two long byte
        // arrays.
        EXPECT_TRUE(bytesOf(adler) == before) << w.way;
        EXPECT_FALSE(pers->store().listChanged()) << w.way;
        EXPECT_FALSE(dicBool(adler, KEY("Changed"))) << w.way;
        EXPECT_TRUE(calendar.calls.empty()) << w.way;
        QApplication::processEvents();
    }
}

// A value a pop-up does not list stays until the user chooses an item.
TEST_F(PersonDialogTest, AStoredValueNoPopupListsStaysUntilAnotherItemIsChosen)
{
    for (const char* key : {"FormatLink", "ZahlartLink"}) adler.set(Key(key), Value::int64(77));
    list->doubleClick(row(adler));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    d->bemerk2->setText(QStringLiteral("geändert"));  // another edit: the person is stored
    const Link firstZahlart = d->zahlartPopup->itemData(0).toLongLong();
    // If the first item happened to have Link 77, a choice and a kept value would look the same.
    ASSERT_NE(firstZahlart, 77);
    d->zahlartPopup->setCurrentIndex(0);
    // The payment method is chosen as a user would, with the signal; the form layout is left alone
    // and must keep its 77.
    emit d->zahlartPopup->activated(0);
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_EQ(dicLong(adler, KEY("FormatLink")), 77) << "kept: the form layouts are not listed yet";
    EXPECT_EQ(dicLong(adler, KEY("ZahlartLink")), firstZahlart);
    QApplication::processEvents();

    list->doubleClick(row(adler));
    d = onlyDialog();
    d->formatPopup->setCurrentIndex(d->formatPopup->findText(QStringLiteral("Kein Formular")));
    childNamed<QPushButton>(*d, "okButton")->click();
    // Choosing no layout removes the key; it does not store a zero.
    EXPECT_FALSE(adler.contains(KEY("FormatLink"))) << "no layout, as chosen";
}

// Dates typed the German way are what the record gets; one that is no date is
// refused by name and nothing is stored until it is mended.
TEST_F(PersonDialogTest, TypedDatesAreStoredAndOneThatIsNoDateIsRefused)
{
    // A fixed day makes a date without a year predictable: on 19 December 2026, "1.1." means 1
    // January 2026.
    ManualClock clock(QDateTime(QDate(2026, 12, 19), QTime(9, 0)));
    setClock(&clock);
    const QByteArray before = bytesOf(becker);
    list->doubleClick(row(becker));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    d->show();
    d->activateWindow();
    // Key strokes need an active window and a focused field. This one date is typed key by key,
    // while the others are set as text.
    d->birthDate->setFocus();
    QTest::keyClicks(d->birthDate, QStringLiteral("15.03.1980"));
    EXPECT_EQ(d->birthDate->text(), QStringLiteral("15.03.1980"));
    // A short year is filled up to four digits: 80 becomes 1980.
    d->mandatDate->setText(QStringLiteral("15.3.80"));
    // February has no 31st, so this looks like a date but is none. The other fields are valid, and
    // they must be held back together with it.
    d->rechnungDate->setText(QStringLiteral("31.02."));
    d->bemerk1->setText(QStringLiteral("mit Daten"));
    prompts.expectMessage();
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_TRUE(d->isVisible()) << "OK stays in the dialog";
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„31.02.“ ist kein Datum"))) << prompts.shown.back().text.toStdString();
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„Letzte Rechnung“")));
    EXPECT_EQ(d->focusWidget(), d->rechnungDate);
    EXPECT_TRUE(bytesOf(becker) == before) << "nothing stored";

    d->rechnungDate->setText(QStringLiteral("1.1."));
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_FALSE(d->isVisible());
    // Compared by day number, because the stored date also carries a time of day that is of no
    // interest here.
    EXPECT_EQ(dayNumberOfDate(persAdr(becker, 0)->value(KEY("Geburtstag")).toDate()), dayNumberOfQDate(QDate(1980, 3, 15)));
    EXPECT_EQ(dayNumberOfDate(becker.value(KEY("MandatDatum")).toDate()), dayNumberOfQDate(QDate(1980, 3, 15)));
    // The last invoice is stored as a day number, unlike the birthday and the mandate date, which
    // are stored as dates.
    EXPECT_EQ(dicLong(becker, KEY("LastBuy")), dayNumberOfQDate(QDate(2026, 1, 1)));
    EXPECT_EQ(dicString(becker, KEY("Bemerk1")), QStringLiteral("mit Daten"));
    QApplication::processEvents();

    // Shown again as the field keeps them; emptied, the date goes.
    list->doubleClick(row(becker));
    d = onlyDialog();
    EXPECT_EQ(d->birthDate->text(), QStringLiteral("15.03.1980"));
    // An emptied date is valid input: it removes the key and is not refused like a wrong one.
    d->birthDate->clear();
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_FALSE(persAdr(becker, 0)->contains(KEY("Geburtstag")));
    // The clock lives on this test's stack, so the pointer to it must be withdrawn before the test
    // returns.
    setClock(nullptr);
}

// A number field that cannot be read is named, keeps the focus, and the
// person keeps every value until it is mended; then what was typed is stored.
TEST_F(PersonDialogTest, ANumberThatCannotBeReadIsRefusedAndNothingIsStored)
{
    const QByteArray before = bytesOf(becker);
    // Each row names a field, a text it must refuse, the label the message has to mention, and a
    // text it must accept. The accepted ones follow German notation: "2,5" is 250 hundredths,
    // "12,5 %" may carry its sign and stays a Double, and the dot in "1.200" groups thousands.
    // "2,5" is good for the discount but bad for a whole number.
    const struct {
        QLineEdit* ClEditPerson::*field;
        const char* bad;
        const char* name;
        const char* good;
        const char* key;
        Value stored;
    } cases[] = {
        {&ClEditPerson::rabatt, "abc", "Rabatt %", "2,5", "RabattProz", Value::int64(250)},
        {&ClEditPerson::provisionField, "12,5x", "Provision %", "12,5 %", "ProvisionProz", Value(12.5)},
        {&ClEditPerson::langeNr, "2,5", "Lange-Nr.", "1.200", "TeskLangeNr", Value::int64(1200)},
        {&ClEditPerson::ziviBAGNr, "x1", "BAG-Nr.", "4711", "KelvBAGNr", Value::int64(4711)},
    };
    list->doubleClick(row(becker));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    d->bemerk1->setText(QStringLiteral("auch dies"));
    for (const auto& c : cases) {
        // The member pointer in the row picks the field out of this dialog.
        QLineEdit* f = d->*c.field;
        f->setText(QString::fromUtf8(c.bad));
        prompts.expectMessage();
        childNamed<QPushButton>(*d, "okButton")->click();
        EXPECT_TRUE(d->isVisible()) << c.name;
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„%1“").arg(QString::fromUtf8(c.name))))
            << prompts.shown.back().text.toStdString();
        EXPECT_EQ(d->focusWidget(), f) << c.name;
        // The remark typed at the start is valid and still must not be stored while any field is
        // refused.
        EXPECT_TRUE(bytesOf(becker) == before) << c.name;
        // Mended before the next round, so that each round has exactly one bad field and the
        // message can be tied to it.
        f->setText(QString::fromUtf8(c.good));
    }
    d->abusNr->setText(QStringLiteral(" A-7 "));
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_FALSE(d->isVisible());
    for (const auto& c : cases) {
        // The type of the expected value decides how the record is read. 12.5 can be held exactly
        // in a double, so a plain comparison will do.
        EXPECT_TRUE(c.stored.type() == ValueType::Double ? dicDouble(becker, Key(c.key)) == c.stored.toDouble()
                                        : dicLong(becker, Key(c.key)) == c.stored.toInt64())
            << c.key;
    }
    EXPECT_EQ(dicString(becker, KEY("TeskAbusNr")), QStringLiteral(" A-7 ")) << "plain text, as typed";
    EXPECT_EQ(dicString(becker, KEY("Bemerk1")), QStringLiteral("auch dies"));
    QApplication::processEvents();
    list->doubleClick(row(becker));
    d = onlyDialog();
    // Shown again without the dot: the field is filled from the stored number, not from the text
    // once typed.
    EXPECT_EQ(d->langeNr->text(), QStringLiteral("1200"));
    EXPECT_EQ(d->ziviBAGNr->text(), QStringLiteral("4711"));
    EXPECT_EQ(d->abusNr->text(), QStringLiteral(" A-7 "));
    EXPECT_EQ(d->ziviBAGTxt->text(), QStringLiteral("BAG-Nr.:"));
    childNamed<QPushButton>(*d, "cancelButton")->click();
}

// The address on show is read before another one is shown: a field of it that
// cannot be read keeps it on show.
TEST_F(PersonDialogTest, AnAddressWithADateThatIsNoDateStaysOnShow)
{
    appendContactPerson(adler);
    list->doubleClick(row(adler));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    // A year of five digits cannot be read as a date.
    d->birthDate->setText(QStringLiteral("15.3.19800"));
    prompts.expectMessage();
    emit d->ansprechpartnerPopup->activated(addressMenuRow(*d, 1));
    EXPECT_EQ(d->adrIdx, 0);
    // The user's choice has already moved the pop-up, so it has to be set back to the address that
    // stays on show.
    EXPECT_EQ(d->ansprechpartnerPopup->currentIndex(), addressMenuRow(*d, 0));
    EXPECT_EQ(d->birthDate->text(), QStringLiteral("15.3.19800")) << "what was typed stays to be mended";
    childNamed<QPushButton>(*d, "cancelButton")->click();
}

// Leaving the field of the borrowed customer number without typing keeps what
// was typed into the address meanwhile.
TEST_F(PersonDialogTest, LeavingTheBorrowedNumberUntypedKeepsTheAddressAsTyped)
{
    appendContactPerson(adler);
    list->doubleClick(row(adler));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    emit d->ansprechpartnerPopup->activated(addressMenuRow(*d, 1));
    ASSERT_EQ(d->adrIdx, 1);
    d->strasse->setText(QStringLiteral("Am Hafen 2"));
    // Sent by hand, as if the focus had left the field. The number was not touched, so the address
    // must not be loaded again over the street just typed.
    emit d->lieferKdNrField->editingFinished();
    EXPECT_EQ(d->strasse->text(), QStringLiteral("Am Hafen 2"));
    childNamed<QPushButton>(*d, "okButton")->click();
    // The street belongs to address 1, the one on show while it was typed.
    EXPECT_EQ(persAdrString(adler, KEY("Strasse"), 1), QStringLiteral("Am Hafen 2"));
}

// The brackets hold the person's name, as in "Personendaten (Bernd Becker)"; with no name yet they
// are left out together with the blank before them.
TEST_F(PersonDialogTest, ANewPersonsTitleHasNoEmptyBrackets)
{
    list->newEntry();
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Personendaten"));
    childNamed<QPushButton>(*d, "cancelButton")->click();
}
