/*
 * Checks the modal editor for a single document line. Each test builds a document with docWith(),
 * registers with inEditor() what to do in the dialog, and then calls openLineEditor(), which
 * blocks until the dialog closes and returns true if it was cancelled. Afterwards the stored line,
 * the change mark of the document and the calls recorded by the window fake show whether an edit
 * was kept or dropped. Quantities and days are stored in hundredths, prices in cents.
 */
#include "documents/DocumentsFixture.h"

#include "articles/functions/ArticleTypes.h"
#include "articles/neighbours/ArticleDialogs.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/widgets/ClEditArtikelAnzahl.h"
#include "documents/widgets/DocumentDialogs.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "support/Children.h"
#include "support/DialogFit.h"
#include "support/Shots.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
// Keeps the calls the editor makes to the document windows, in order, so a test can also prove
// that no call came.
class RecordingWindows : public InertDocumentWindows {
public:
    void redisplay(int fPos) override { redisplayed.push_back(fPos); }
    void selectLine(int fPos, int64_t line) override { selected.emplace_back(fPos, line); }
    std::vector<int> redisplayed;
    std::vector<std::pair<int, int64_t>> selected;
};

// The article's dialog, run modally: OK with a new number.
class RenumberingArticleDialogs : public InertArticleDialogs {
public:
    bool open(const Dict& article, int64_t, bool, bool modal) override
    {
        EXPECT_TRUE(modal);
        // Copying a Dict shares its content, so the new number reaches the article the editor
        // holds, although the parameter is const.
        Dict a = article;
        dicSetString(a, KEY("ArtklNr"), QStringLiteral("S-2"));
        ++opened;
        // Here true means the dialog was left with OK, the reverse of openLineEditor(), where true
        // means cancelled.
        return true;
    }
    int opened = 0;
};

class LineEditorTest : public DocumentsFixture {
protected:
    // The window fake is registered before any editor can open. The article costs 11.90 gross and
    // has the number S-1 that the editor displays.
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setDocumentWindows(&windows);
        tavo.euro = 1;
        schraube = article(QStringLiteral("Schraube"), 1190);
        dicSetBool(schraube, KEY("Euro"), true);
        dicSetString(schraube, KEY("ArtklNr"), QStringLiteral("S-1"));
    }
    // The editor is destroyed and pending events are run while the window fake is still
    // registered; only then is the pointer cleared.
    void TearDown() override
    {
        resetLineEditor();
        QApplication::processEvents();
        setDocumentWindows(nullptr);
        DocumentsFixture::TearDown();
    }
    // Builds a document in euro with the given lines and returns its position in the store.
    int docWith(int kind, std::initializer_list<Dict> ls)
    {
        const int i = addDoc(kind);
        docs().record(i)->set(FaktBit::euro, true);
        Array a = lines(i);
        for (const Dict& l : ls) a.append(Value(l));
        Dict d = docs().dict(i);
        // Removes the mark that building the document may have left, so that marked() reports only
        // what the editor did.
        d.remove(KEY("Changed"));
        return i;
    }
    bool marked(int i) { return dicBool(docs().dict(i), KEY("Changed")); }
    // Returns the stored line itself, not a copy. A test that wants the earlier state has to take
    // a deepCopy() before it opens the editor.
    Dict lineAt(int doc, int i) { return lines(doc).at(i).toDict(); }
    // Registers the action for the next editor that opens; several calls are used up in order, one
    // per opening.
    void inEditor(std::function<void(ClEditArtikelAnzahl&)> act) { prompts.inDialogOf<ClEditArtikelAnzahl>(std::move(act)); }
    // setText() clears the modified flag and does not emit editingFinished(), so both are supplied
    // here to make the change look like one typed by the user.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        field->setModified(true);
        emit field->editingFinished();
    }
    static void press(ClEditArtikelAnzahl& d, const char* name) { childNamed<QPushButton>(d, name)->click(); }

    RecordingWindows windows;
    Dict schraube;
};
} // namespace

TEST_F(LineEditorTest, TypingAQuantityAndOkStoresTheLineAndMarksTheDocument)
{
    // Quantity 100 is shown as 1. The gross price of 1190 cents gives 1190 / 1.19 = 1000 net,
    // shown as 10,00.
    const int doc = docWith(FaktKind::auftrag, {line(schraube, 100, 1190)});
    inEditor([&](ClEditArtikelAnzahl& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Artikel ändern "));
        EXPECT_EQ(d.ArtikelNrTxt->text(), QStringLiteral("Artikelnr.: S-1"));
        EXPECT_EQ(d.anzahlField->text(), QStringLiteral("1"));
        EXPECT_EQ(d.bruttoField->text(), QStringLiteral("11,90"));
        EXPECT_EQ(d.nettoField->text(), QStringLiteral("10,00"));
        EXPECT_TRUE(d.preisAnzahlBox->isVisibleTo(&d));
        EXPECT_FALSE(d.zeitraumBox->isVisibleTo(&d));
        EXPECT_FALSE(d.zinsenBox->isVisibleTo(&d));
        EXPECT_FALSE(childNamed<QPushButton>(d, "nextButton")->isVisible()) << "no line follows";
        type(d.anzahlField, QStringLiteral("4"));
        press(d, "okButton");
    });
    EXPECT_FALSE(openLineEditor(doc, 0, -1, false)) << "left with OK";
    // The typed 4 is stored as 400 hundredths.
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("ArtklAnzahl")), 400);
    EXPECT_TRUE(marked(doc));
    // One redisplay for the whole edit, not one per field.
    EXPECT_EQ(windows.redisplayed, std::vector<int>{doc});
    EXPECT_TRUE(prompts.done());
}

TEST_F(LineEditorTest, CancelLeavesTheLineAndOnANewLineRemovesIt)
{
    const int doc = docWith(FaktKind::auftrag, {line(schraube, 100, 1190), line(schraube, 200, 1190)});
    // Without the deep copy the comparison below would hold the line against itself and pass
    // whatever the editor did.
    const Dict before = lineAt(doc, 0).deepCopy();
    inEditor([&](ClEditArtikelAnzahl& d) {
        type(d.anzahlField, QStringLiteral("7"));
        type(d.nettoField, QStringLiteral("20"));
        press(d, "cancelButton");
    });
    EXPECT_TRUE(openLineEditor(doc, 0, -1, false));
    EXPECT_EQ(lineAt(doc, 0), before);
    EXPECT_FALSE(marked(doc));
    EXPECT_TRUE(windows.redisplayed.empty());

    inEditor([&](ClEditArtikelAnzahl& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Artikel übernehmen "));
        press(d, "cancelButton");
    });
    // The last argument says the line is new. Cancel then has to take it out again, which changes
    // the document, so here, unlike above, it is marked and redisplayed.
    EXPECT_TRUE(openLineEditor(doc, 1, -1, true));
    EXPECT_EQ(lines(doc).size(), 1);
    EXPECT_TRUE(marked(doc));
    EXPECT_EQ(windows.redisplayed, std::vector<int>{doc});
}

TEST_F(LineEditorTest, LettersInTheQuantityAreSaidAndKeepTheEditorOpenWithTheFocus)
{
    const int doc = docWith(FaktKind::auftrag, {line(schraube, 100, 1190)});
    const Dict before = lineAt(doc, 0).deepCopy();
    prompts.expectMessage();
    inEditor([&](ClEditArtikelAnzahl& d) {
        // editingFinished() is left out on purpose, unlike in type(): it is the OK button that has
        // to find the unreadable text.
        d.anzahlField->setText(QStringLiteral("drei"));
        d.anzahlField->setModified(true);
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible()) << "the editor stays";
        // focusWidget() names the field that has the focus within the dialog, even if the dialog
        // is not the active window.
        EXPECT_EQ(d.focusWidget(), d.anzahlField);
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Anzahl"))) << prompts.shown.back().text.toStdString();
        press(d, "cancelButton");
    });
    EXPECT_TRUE(openLineEditor(doc, 0, -1, false));
    // Neither the refused text nor the Cancel after it may leave a trace in the line.
    EXPECT_EQ(lineAt(doc, 0), before);
    EXPECT_FALSE(marked(doc));
}

TEST_F(LineEditorTest, AQuickQuantityStoresAndCloses)
{
    const int doc = docWith(FaktKind::auftrag, {line(schraube, 100, 1190)});
    inEditor([&](ClEditArtikelAnzahl& d) {
        ASSERT_GE(d.anzahlButtons.size(), 3u);
        // The button with tag 2 stands for quantity 3, which is stored as 300. The click also
        // closes the editor, without OK.
        d.anzahlButtons[2]->click();  // tag 2
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(openLineEditor(doc, 0, -1, false));
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("ArtklAnzahl")), 300);
}

TEST_F(LineEditorTest, ATimeBasedLineShowsQuantityPerDayDaysAndItsPeriod)
{
    Dict geruest = article(QStringLiteral("Gerüst"), 5000);
    dicSetBool(geruest, KEY("Euro"), true);
    dicSetLong(geruest, KEY("FormArtklType"), typeZeitartikel);
    // The line stores the total over all days: 1500 with 500 in the days field is 15 pieces over 5
    // days, so the editor shows 3 per day.
    Dict l = line(geruest, 1500, 5000);
    dicSetLong(l, KEY("FormArtklTage"), 500);
    const Date begin = dateOfDateTime(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
    l.set(KEY("FormArtklBeginDate"), Value(begin));
    const int doc = docWith(FaktKind::auftrag, {l});
    // Allows for exactly the one message that the end before the begin brings up.
    prompts.expectMessage();
    inEditor([&](ClEditArtikelAnzahl& d) {
        EXPECT_EQ(d.anzahlField->text(), QStringLiteral("3"));
        EXPECT_EQ(d.tageField->text(), QStringLiteral("5"));
        EXPECT_TRUE(d.zeitraumBox->isVisibleTo(&d));
        EXPECT_EQ(d.endeDate->text(), d.beginDate->text()) << "no end: the begin";
        // An end before the begin stays in the editor.
        d.endeDate->setDateTime(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        // The end, 1 March, lies a day before the begin, 2 March, so OK must not close the editor.
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible());
        d.endeDate->setDateTime(QDateTime(QDate(2026, 3, 7), QTime(18, 0)));
        type(d.anzahlField, QStringLiteral("2"));
        press(d, "okButton");
    });
    EXPECT_FALSE(openLineEditor(doc, 0, -1, false));
    // 2 per day times 5 days is 10, stored as 1000.
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("ArtklAnzahl")), 1000);
    // The number of days stays at 5 although the period now runs from 2 to 7 March: it is not
    // recalculated from the dates.
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("FormArtklTage")), 500);
    EXPECT_EQ(dicDate(lineAt(doc, 0), KEY("FormArtklEndeDate")),
              dateOfDateTime(QDateTime(QDate(2026, 3, 7), QTime(18, 0))));
}

TEST_F(LineEditorTest, ATextLineShowsNoPriceOrQuantity)
{
    Dict text = line(schraube, 0, 0);
    // The type turns the article line into a separator line, for which the editor hides quantity
    // and price but keeps the description.
    dicSetLong(text, KEY("FormArtklType"), typeTrennfeld);
    const int doc = docWith(FaktKind::rechnung, {text});
    inEditor([&](ClEditArtikelAnzahl& d) {
        EXPECT_FALSE(d.preisAnzahlBox->isVisibleTo(&d));
        EXPECT_TRUE(d.bezeichnungField->isVisibleTo(&d));
        press(d, "okButton");
    });
    EXPECT_FALSE(openLineEditor(doc, 0, -1, false));
    // OK alone is no change; the mark depends on an edit.
    EXPECT_FALSE(marked(doc)) << "nothing edited";
}

TEST_F(LineEditorTest, NextStoresStepsToTheFollowingLineAndOnTheLastEndsAsOk)
{
    const int doc = docWith(FaktKind::auftrag, {line(schraube, 100, 1190), line(schraube, 100, 1190)});
    // Two actions are registered because the step to the next line calls for a second answer
    // within the same openLineEditor() call.
    inEditor([&](ClEditArtikelAnzahl& d) {
        EXPECT_TRUE(childNamed<QPushButton>(d, "nextButton")->isVisible());
        EXPECT_FALSE(childNamed<QPushButton>(d, "previousButton")->isVisible());
        type(d.anzahlField, QStringLiteral("2"));
        press(d, "nextButton");
    });
    inEditor([&](ClEditArtikelAnzahl& d) {
        EXPECT_EQ(d.edit().index(), 1);
        EXPECT_TRUE(childNamed<QPushButton>(d, "previousButton")->isVisible());
        EXPECT_FALSE(childNamed<QPushButton>(d, "nextButton")->isVisible());
        type(d.anzahlField, QStringLiteral("5"));
        // The Next button is hidden on the last line, so the method is called directly. With no
        // line to follow it stores and closes like OK.
        d.next();  // Return on the last line
    });
    EXPECT_FALSE(openLineEditor(doc, 0, -1, false)) << "ends as OK";
    // The quantity typed before the step is stored as well, so Next saves the line it leaves.
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("ArtklAnzahl")), 200);
    EXPECT_EQ(dicLong(lineAt(doc, 1), KEY("ArtklAnzahl")), 500);
    EXPECT_EQ(windows.selected, (std::vector<std::pair<int, int64_t>>{{doc, 1}}));
}

TEST_F(LineEditorTest, TheEditorFitsALaptopScreen)
{
    Dict l = line(schraube, 100, 1190);
    const int doc = docWith(FaktKind::mahnung, {l});
    inEditor([&](ClEditArtikelAnzahl& d) {
        QApplication::processEvents();
        // The lower bound makes sure the check really looked at fields and did not pass on an
        // empty dialog.
        EXPECT_GT(dialogfit::expectNoFieldCutOff(d), 20);
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("line-editor.png")));
        dialogfit::expectFitsALaptop(d, dataFolder(), QStringLiteral("line-editor"));
        press(d, "cancelButton");
    });
    EXPECT_TRUE(openLineEditor(doc, 0, -1, false));
}

TEST_F(LineEditorTest, StammdatenOpensTheArticleModallyAndShowsItAnew)
{
    RenumberingArticleDialogs articleDialogsFake;
    setArticleDialogs(&articleDialogsFake);
    const int doc = docWith(FaktKind::auftrag, {line(schraube, 100, 1190)});
    inEditor([&](ClEditArtikelAnzahl& d) {
        // Typed before the article dialog opens and then cancelled, so the last line of the test
        // can show that the detour did not store the quantity.
        type(d.anzahlField, QStringLiteral("6"));
        press(d, "stammdatenButton");
        EXPECT_EQ(articleDialogsFake.opened, 1);
        // The label showed S-1 at first; the new number proves that the editor reads the article
        // again after the dialog.
        EXPECT_EQ(d.ArtikelNrTxt->text(), QStringLiteral("Artikelnr.: S-2"));
        press(d, "cancelButton");
    });
    EXPECT_TRUE(openLineEditor(doc, 0, -1, false));
    // The fake is a local object, so it is unregistered before the test ends.
    setArticleDialogs(nullptr);
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("ArtklAnzahl")), 100);
}
