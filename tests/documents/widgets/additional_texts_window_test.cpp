/*
 * Checks the dialogs for a document's upper and lower additional text and for its down payments.
 * Each test queues a handler with prompts, calls the function that opens the dialog, and lets the
 * handler edit and press a button while that call is still running. The function's return value
 * says whether the document window must be laid out again. Afterwards the document's dictionary
 * shows what was stored, and its Changed key shows whether the document was touched. The last test
 * takes the same path from a real document window.
 */
#include "documents/widgets/DocumentWindowFixture.h"

#include "contacts/widgets/RichTextField.h"
#include "documents/widgets/ClAnzahlungBox.h"
#include "documents/widgets/ClEditZusatzText.h"
#include "documents/widgets/ClZusatztextListbox.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {
class AdditionalTextsWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        prefSetBool(KEY("AskDelete"), false);
    }
    void TearDown() override
    {
        // The dialogs live outside the fixture, so they are dropped and pending events handled
        // before the documents go.
        resetZusatztextEditor();
        resetZusatztextListbox();
        resetAnzahlungBox();
        QApplication::processEvents();
        DocumentWindowFixture::TearDown();
    }
    // The installation's form with two lines of the lower text and one of the upper.
    void useTextLines()
    {
        // Only the first layout is changed, the one the fixture installed, and it is edited in
        // place for each document kind in it.
        Dict layout = docs().formularFormatArray().at(0).toDict();
        Array kinds = dicArray(layout, KEY("ArtArray"));
        for (const Value& v : kinds.items()) {
            if (!v.isDict()) continue;
            Dict e = v.toDict();
            QString text = dicAttributedString(e, KEY("Text")).text();
            // A line holding nothing but the marker becomes two marked lines with text. The
            // pattern needs a line break on both sides, so markers that already carry text stay as
            // they are. What follows the marker is kept with its leading space, which is why the
            // editor's text starts with a blank.
            text.replace(QStringLiteral("\n#Z\n"), QStringLiteral("\n#Z Zahlbar ohne Abzug.\n#Z Vielen Dank!\n"));
            text += QStringLiteral("\n#OZ Bitte beachten:\n");
            // The text worked on is a copy and must be written back. It is stored as plain text,
            // so earlier formatting is not carried over.
            e.set(KEY("Text"), Value(RichText(text)));
        }
    }
    int cleanDoc(int lineCount = 2)
    {
        const int i = document(lineCount);
        Dict d = docs().dict(i);
        // Building the document may leave the mark behind. Without it, marked() answers only for
        // what the dialog under test did.
        d.remove(KEY("Changed"));
        return i;
    }
    bool marked(int i) { return dicBool(docs().dict(i), KEY("Changed")); }
    // click() does nothing on a disabled button, so a press without effect can mean that the
    // button was not enabled.
    static void press(QWidget& d, const char* name) { childNamed<QPushButton>(d, name)->click(); }
    // Stored texts are found by their title and fixed commands by their object name, so both are
    // compared. Returns null if neither matches.
    static QAction* menuAction(QMenu* menu, const QString& textOrName)
    {
        for (QAction* a : menu->actions())
            if (a->text() == textOrName || a->objectName() == textOrName) return a;
        return nullptr;
    }
    static int columnOf(const ClBase& list, const char* ident)
    {
        for (size_t i = 0; i < list.columns().size(); ++i)
            if (list.columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
    // Writes through the model with the edit role, as the cell's inline editor would, so parsing
    // and refusal of input are tested too. The result is the model's own answer.
    static bool setCell(ClBase& list, int row, const char* ident, const QVariant& v)
    {
        return list.model()->setData(list.model()->index(row, columnOf(list, ident)), v, Qt::EditRole);
    }
    static QString cell(ClBase& list, int row, const char* ident)
    {
        return list.model()->index(row, columnOf(list, ident)).data().toString();
    }
};
} // namespace

TEST_F(AdditionalTextsWindowTest, TheLowerTextStartsFromTheFormAndOkStoresItWhileCancelLeavesIt)
{
    useTextLines();
    const int doc = cleanDoc();
    // The handler is queued now and runs inside openZusatztext() below.
    prompts.inDialogOf<ClEditZusatzText>([&](ClEditZusatzText& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Unteren Zusatztext ändern"));
        EXPECT_EQ(d.textView->richText().text(), QStringLiteral(" Zahlbar ohne Abzug.\n Vielen Dank!\n"));
        // Both the text and the check box are changed, so that Cancel has to discard each of them.
        d.textView->editor()->setPlainText(QStringLiteral("Geändert"));
        d.newPageCheck->setChecked(true);
        press(d, "cancelButton");
    });
    EXPECT_FALSE(openZusatztext(doc, false)) << "Cancel: nothing to lay out";
    EXPECT_FALSE(docs().dict(doc).contains(KEY("FaktZusatzText")));
    EXPECT_FALSE(docs().dict(doc).contains(KEY("ZusatzNewPage")));
    EXPECT_FALSE(marked(doc));

    prompts.inDialogOf<ClEditZusatzText>([&](ClEditZusatzText& d) {
        // The form's lines appear again, not the text typed before Cancel: the dialog is filled
        // afresh each time it opens.
        EXPECT_EQ(d.textView->richText().text(), QStringLiteral(" Zahlbar ohne Abzug.\n Vielen Dank!\n"));
        EXPECT_FALSE(d.newPageCheck->isChecked());
        EXPECT_LE(d.width(), 1366);
        EXPECT_LE(d.height(), 700);
        shoot(&d, QStringLiteral("additional-text-editor.png"));
        // The text is left alone here. OK still stores the lines proposed by the form as the
        // document's own text.
        d.newPageCheck->setChecked(true);
        press(d, "okButton");
    });
    EXPECT_TRUE(openZusatztext(doc, false)) << "OK: the window lays out again";
    EXPECT_TRUE(dicAttributedString(docs().dict(doc), KEY("FaktZusatzText")).text().startsWith(QStringLiteral(" Zahlbar ohne Abzug.")));
    EXPECT_TRUE(dicBool(docs().dict(doc), KEY("ZusatzNewPage")));
    EXPECT_TRUE(marked(doc));

    // Emptied and confirmed: the key goes, and the form's lines are offered again.
    prompts.inDialogOf<ClEditZusatzText>([&](ClEditZusatzText& d) {
        // An empty text is not stored as an empty string but removes the key, and a missing key is
        // what makes the editor offer the form's lines.
        d.textView->editor()->clear();
        press(d, "okButton");
    });
    // The document lost its own text, so this counts as a change that needs a new layout.
    EXPECT_TRUE(openZusatztext(doc, false));
    EXPECT_FALSE(docs().dict(doc).contains(KEY("FaktZusatzText")));
    prompts.inDialogOf<ClEditZusatzText>([&](ClEditZusatzText& d) {
        EXPECT_TRUE(d.textView->richText().text().startsWith(QStringLiteral(" Zahlbar ohne Abzug.")));
        press(d, "cancelButton");
    });
    EXPECT_FALSE(openZusatztext(doc, false));
    EXPECT_TRUE(prompts.done());
}

TEST_F(AdditionalTextsWindowTest, AStoredTextIsTakenIntoTheEditorAndTheEditorsTextSavedAsANewOne)
{
    const int doc = cleanDoc();
    // The array is a shared handle, so the entry appended below reaches the documents' list, and
    // the later size checks see what the dialog adds.
    Array stored = docs().zusatztextArray();
    Dict agb;
    dicSetString(agb, KEY("Name"), QStringLiteral("AGB"));
    dicSetLong(agb, KEY("Link"), 7);
    agb.set(KEY("ZusatztextText"), Value(RichText(QStringLiteral("Es gelten unsere AGB."))));
    stored.append(Value(agb));

    prompts.inDialogOf<ClEditZusatzText>([&](ClEditZusatzText& d) {
        QAction* take = menuAction(d.zusatztextMenu, QStringLiteral("AGB"));
        ASSERT_NE(take, nullptr);
        take->trigger();
        EXPECT_EQ(d.textView->richText().text(), QStringLiteral("Es gelten unsere AGB."));
        EXPECT_FALSE(marked(doc)) << "only the editor's text changed";
        d.textView->editor()->setPlainText(QStringLiteral("Lieferung frei Haus."));
        // The second dialog opens from within the first. Its handler must be queued before the
        // menu command is triggered, because that command returns only once the list is closed.
        prompts.inDialogOf<ClZusatztextListbox>([](ClZusatztextListbox& list) {
            // The stored text from above and the one just added from the editor.
            EXPECT_EQ(list.numberOfRows(), 2);
            list.ok();
        });
        menuAction(d.zusatztextMenu, QStringLiteral("saveListeZusatztext"))->trigger();
        // The new entry gets a default name and must be in the menu without reopening the dialog.
        EXPECT_NE(menuAction(d.zusatztextMenu, QStringLiteral("Neuer Zusatztext")), nullptr) << "the menu is filled again";
        press(d, "cancelButton");
    });
    EXPECT_FALSE(openZusatztext(doc, true));
    // Cancel applies to the document only. The text saved to the common list during the dialog
    // stays there.
    ASSERT_EQ(stored.size(), 2);
    const Dict added = stored.at(1).toDict();
    EXPECT_EQ(dicString(added, KEY("Name")), QStringLiteral("Neuer Zusatztext"));
    EXPECT_EQ(dicAttributedString(added, KEY("ZusatztextText")).text(), QStringLiteral("Lieferung frei Haus."));
    EXPECT_FALSE(docs().dict(doc).contains(KEY("FaktZusatzTextOben")));
    EXPECT_FALSE(marked(doc));
    EXPECT_TRUE(prompts.done());
}

TEST_F(AdditionalTextsWindowTest, DownPaymentsAreTypedInGermanFormAndStoredOnOk)
{
    const int doc = cleanDoc();
    prompts.inDialogOf<ClAnzahlungBox>([&](ClAnzahlungBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Anzahlungen/Teilzahlungen"));
        box.newEntry();
        box.newEntry();
        ASSERT_EQ(box.numberOfRows(), 2);
        // The comma is the decimal sign and the dot groups thousands: "12,5" becomes 12,50 and
        // "1.000" becomes 1000,00, shown without grouping.
        EXPECT_TRUE(setCell(box, 0, "Betrag", QStringLiteral("12,5")));
        EXPECT_TRUE(setCell(box, 0, "Datum", QStringLiteral("01.03.2024")));
        EXPECT_TRUE(setCell(box, 1, "Betrag", QStringLiteral("1.000")));
        EXPECT_EQ(cell(box, 0, "Betrag"), QStringLiteral("12,50"));
        EXPECT_EQ(cell(box, 1, "Betrag"), QStringLiteral("1000,00"));

        // An unreadable amount: a German message, nothing stored, the cell edited again.
        prompts.expectMessage();
        setCell(box, 1, "Betrag", QStringLiteral("tausend"));
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("kein Betrag"))) << prompts.shown.back().text.toStdString();
        // The refused input leaves the earlier amount in place.
        EXPECT_EQ(cell(box, 1, "Betrag"), QStringLiteral("1000,00"));
        // Handles pending events, so that a reopening of the cell put off until after the message
        // has taken place.
        QApplication::processEvents();
        EXPECT_EQ(box.tableView()->currentIndex().row(), 1);
        EXPECT_EQ(box.tableView()->currentIndex().column(), columnOf(box, "Betrag"));
        // An open inline editor is a line edit below the table, so finding a visible one shows the
        // cell is being edited.
        const QLineEdit* editor = box.tableView()->findChild<QLineEdit*>();
        EXPECT_TRUE(editor && editor->isVisibleTo(box.tableView())) << "the cell is edited again";
        shoot(&box, QStringLiteral("down-payments.png"));
        box.ok();
    });
    EXPECT_TRUE(openAnzahlung(doc));
    EXPECT_TRUE(marked(doc));
    Dict d = docs().dict(doc);
    const Array payments = dicArray(d, KEY("AnzahlungArray"));
    ASSERT_EQ(payments.size(), 2);
    // Amounts are stored in cents, so 12,50 is 1250.
    EXPECT_EQ(dicMoney(payments.at(0).toDict(), KEY("Betrag")), 1250);
    EXPECT_EQ(dicString(payments.at(0).toDict(), KEY("Datum")), QStringLiteral("01.03.2024"));
    // The sum is 1250 + 100000 = 101250 cents.
    EXPECT_EQ(sumAnzahlungen(docs().dict(doc)), 101250);
    EXPECT_TRUE(prompts.done());
}

TEST_F(AdditionalTextsWindowTest, CancellingTheDownPaymentsLeavesTheDocument)
{
    const int doc = cleanDoc();
    prompts.inDialogOf<ClAnzahlungBox>([&](ClAnzahlungBox& box) {
        box.newEntry();
        setCell(box, 0, "Betrag", QStringLiteral("50"));
        box.cancel();
    });
    EXPECT_FALSE(openAnzahlung(doc));
    // Opening the dialog and adding a row must not leave even an empty array in the document.
    EXPECT_FALSE(docs().dict(doc).contains(KEY("AnzahlungArray")));
    EXPECT_FALSE(marked(doc));
    EXPECT_TRUE(prompts.done());
}

TEST_F(AdditionalTextsWindowTest, TheWindowOpensTheEditorsFromItsRowsAndItsActionMenu)
{
    useTextLines();
    const int doc = cleanDoc(1);
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    // Both texts have a row of their own because the form was given lines for them. Without
    // useTextLines() there might be nothing to click.
    const int upperRow = rowOfKind(w, FaktRow::upperText);
    const int lowerRow = rowOfKind(w, FaktRow::afterLines);
    ASSERT_GE(upperRow, 0);
    ASSERT_GE(lowerRow, 0);

    // The number of layout passes is taken before each edit, so the test can demand exactly one
    // more after OK and none after Cancel.
    int passes = w->layoutPasses();
    prompts.inDialogOf<ClEditZusatzText>([&](ClEditZusatzText& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Oberen Zusatztext ändern"));
        EXPECT_EQ(d.textView->richText().text(), QStringLiteral(" Bitte beachten:\n"));
        d.textView->editor()->setPlainText(QStringLiteral("Sehr geehrte Damen und Herren,"));
        press(d, "okButton");
    });
    w->editRow(upperRow, 10);
    EXPECT_EQ(dicAttributedString(docs().dict(doc), KEY("FaktZusatzTextOben")).text(),
              QStringLiteral("Sehr geehrte Damen und Herren,"));
    EXPECT_EQ(w->layoutPasses(), passes + 1);
    EXPECT_GE(rowOfKind(w, FaktRow::upperText), 0);

    passes = w->layoutPasses();
    prompts.inDialogOf<ClEditZusatzText>([&](ClEditZusatzText& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Unteren Zusatztext ändern"));
        press(d, "cancelButton");
    });
    // The row is looked up again, because the new upper text has caused a new layout and rows may
    // have moved.
    w->editRow(rowOfKind(w, FaktRow::afterLines), 10);
    EXPECT_EQ(w->layoutPasses(), passes) << "Cancel changes nothing";

    QAction* anzahlung = w->actionMenu->findChild<QAction*>(QStringLiteral("openAnzahlung"));
    // An action can be listed in a menu without being its child, in which case findChild misses
    // it. The list of actions is then searched by name.
    if (!anzahlung)
        for (QAction* a : w->actionMenu->actions())
            if (a->objectName() == QLatin1String("openAnzahlung")) anzahlung = a;
    ASSERT_NE(anzahlung, nullptr);
    EXPECT_TRUE(anzahlung->isEnabled());
    prompts.inDialogOf<ClAnzahlungBox>([&](ClAnzahlungBox& box) {
        box.newEntry();
        setCell(box, 0, "Betrag", QStringLiteral("100"));
        box.ok();
    });
    anzahlung->trigger();
    // 100 typed as euros is 10000 in cents.
    EXPECT_EQ(sumAnzahlungen(docs().dict(doc)), 10000);
    // Either sign of a changed document is enough: the star in the title or the Changed key.
    EXPECT_TRUE(w->windowTitle().contains(QLatin1Char('*')) || marked(doc));
    shoot(w, QStringLiteral("document-with-texts.png"));
    EXPECT_TRUE(prompts.done());
}
