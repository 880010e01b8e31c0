/*
 * Makes an invoice through the program's windows, changes it, and checks that a quit and a new
 * start bring back the same document. The fixture's helpers stand for the user's hands: they
 * create articles, take them from the article list, double-click lines and read the stored lines
 * back. After a change the test looks the document up by its link and compares the store, not the
 * picture in the window. Dialog handlers are queued before the double click that opens the dialog.
 * The steps depend on each other, because line numbers and the expected order follow from the
 * lines taken and dragged before.
 */
#include "app/widgets/ProgramFixture.h"

#include "articles/functions/ArticleTypes.h"
#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "articles/widgets/ArticlePickLists.h"
#include "articles/widgets/ClArtikel.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClPerson.h"
#include "contacts/widgets/PersonPickLists.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/shell/ModuleWindows.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "documents/totals/FaktSummen.h"
#include "contacts/widgets/RichTextField.h"
#include "documents/widgets/ClEditArtikelAnzahl.h"
#include "documents/widgets/ClFormular.h"
#include "documents/widgets/FormularRowView.h"
#include "documents/widgets/FormularWindows.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "support/Children.h"
#include "support/Shots.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The helpers work on the running program's own stores and windows, so they can be used only after
// start(), and those for the lists only while the list window is open.
class DocumentRoundTrip : public ProgramFixture {
protected:
    // Document windows are closed and the pick lists reset before the base class tears down its
    // part, so nothing of this test is left in them for the next.
    void TearDown() override
    {
        formularWindows().closeAll();
        resetPersonPickLists();
        resetArticlePickLists();
        ProgramFixture::TearDown();
    }
    // Creates an article and reports it to the store as changed once its fields are filled. Type 0
    // leaves the type field unset, and a price of 0 leaves out the price list altogether, as for
    // the text line. 119 stands for 1,19 euros.
    static Dict article(const QString& name, int64_t grossCents, int64_t type = 0)
    {
        Dict a = newArtkl(articles(), nullptr, true, true).value();
        dicSetString(a, KEY("ArtklBezeich"), name);
        dicSetBool(a, KEY("Euro"), true);
        if (type != 0) dicSetLong(a, KEY("FormArtklType"), type);
        if (grossCents > 0) {
            Dict row;
            dicSetLong(row, KEY("ArtklPreis"), grossCents);
            a.set(KEY("VkArray"), Value(Array{Value(row)}));
        }
        articles().store().setChanged(a);
        return a;
    }
    static ClArtikel* articleList() { return qobject_cast<ClArtikel*>(windowRegistry().window(QStringLiteral("Artikel"))); }
    static ClPerson* personList() { return qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen"))); }
    // Translates a document line into a row of the window's layout. A line can take several rows
    // and the layout has other kinds of rows too, so the first row of kind line with this index is
    // returned, or -1 if there is none.
    static int firstRowOf(ClFormular* w, int64_t line)
    {
        const std::vector<LayoutRow>& rows = w->printData().rows;
        for (int r = 0; r < int(rows.size()); ++r)
            if (rows[size_t(r)].kind == FaktRow::line && rows[size_t(r)].index == line) return r;
        return -1;
    }
    // Here doc is the index in the document store, as findFakturByLink returns it, not the link
    // that the test calls doc.
    static Array lineArray(int doc)
    {
        Dict d = documents().dict(doc);
        return dicArray(d, KEY("FormArtklArray"));
    }
    // The names in stored order, so one comparison covers missing, additional and misplaced lines.
    static QStringList lineNames(int doc)
    {
        QStringList out;
        for (const Value& v : lineArray(doc).items())
            out << dicString(v.toDict(), KEY("ArtklBezeich"));
        return out;
    }
    // Returns the first line with this name, so names must differ within the document; without a
    // match the result is an empty dictionary.
    static Dict lineNamed(int doc, const QString& name)
    {
        for (const Value& v : lineArray(doc).items())
            if (dicString(v.toDict(), KEY("ArtklBezeich")) == name) return v.toDict();
        return Dict();
    }
    // Takes the article into the front document as the article list's "take" does.
    static void take(const Dict& a)
    {
        // The list window must already be open, as it is used without a check. The article is
        // marked by its index in the store, found through its link, before takeEntry() takes what
        // is marked.
        ClArtikel* list = articleList();
        list->calcDisp(1);
        list->markOneEntry(articles().store().indexOfLink(dicLong(a, KEY("Link"))));
        list->takeEntry();
        QApplication::processEvents();
    }
    // A double click on the first row of the line, as the user gives it.
    static void doubleClickLine(ClFormular* w, int64_t line)
    {
        // Works through the real mouse path: the row is scrolled into view first, because the
        // click is given in viewport coordinates, then hit two pixels below its top edge and in
        // the middle of the width. The dialog opens during this call, so its handler must be
        // queued beforehand. A failed ASSERT leaves only this helper, and the test goes on.
        FormularRowView* view = w->outlineView();
        const int row = firstRowOf(w, line);
        ASSERT_GE(row, 0);
        view->scrollToRow(row);
        const int y = view->rowTop(row) + 2;
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() / 2, y));
        QApplication::processEvents();
    }
    void shoot(QWidget* w, const QString& name) { saveShot(w->grab().toImage(), home(), name); }
};
} // namespace

// An invoice made in its window as a user makes it: a new document for the
// marked customer, three articles, a text line and a time-based line taken from
// the article list, a quantity changed through the line editor, a line dragged
// to the top, another payment method; saved and quit, it is all there after the
// next start.
TEST_F(DocumentRoundTrip, AnInvoiceMadeInItsWindowIsThereAfterARestart)
{
    start();
    ASSERT_EQ(ended, 0);
    // Decides the kind of the next new document; the record is checked for it after the menu
    // command.
    prefSetLong(KEY("StartStatus"), FaktKind::rechnung);

    Dict customer = newPerson(persons(), nullptr).value();
    persAdrSetString(customer, 0, KEY("Name1"), QStringLiteral("Müller Haustechnik GmbH"));
    persAdrSetString(customer, 0, KEY("Strasse"), QStringLiteral("Hauptstraße 12"));
    persAdrSetString(customer, 0, KEY("PLZ"), QStringLiteral("10115"));
    persAdrSetString(customer, 0, KEY("Ort"), QStringLiteral("Berlin"));
    persons().store().setChanged(customer);
    const Dict screw = article(QStringLiteral("Schraube M8"), 119);
    const Dict drill = article(QStringLiteral("Bohrmaschine"), 11900);
    const Dict cable = article(QStringLiteral("Kabel 3x1,5"), 250);
    // A text line without a price, and next to it an article charged by time. They bring the two
    // special line types into the document.
    const Dict note = article(QStringLiteral("Montage nach Absprache"), 0, typeTrennfeld);
    const Dict scaffold = article(QStringLiteral("Gerüst"), 5000, typeZeitartikel);
    const Array payments = persons().zahlartArray();
    // The test needs two payment methods: the customer starts with the first and the invoice is
    // switched to the second, so the change can be seen.
    ASSERT_GE(payments.size(), 2);
    const Link firstPayment = dicLong(payments.at(0).toDict(), KEY("Link"));
    const Dict otherPayment = payments.at(1).toDict();
    dicSetLong(customer, KEY("ZahlartLink"), firstPayment);

    // The customer marked in the person list, a new invoice from the menu.
    moduleWindows().open(QStringLiteral("Personen"));
    ClPerson* people = personList();
    ASSERT_NE(people, nullptr);
    people->calcDisp(1);
    people->markOneEntry(persons().store().indexOfLink(dicLong(customer, KEY("Link"))));
    QAction* newItem = clApp->newFormularMenuItem;
    ASSERT_NE(newItem, nullptr);
    choose(menuNamed(QStringLiteral("Funktionen")), newItem);
    ASSERT_GE(formularWindows().frontDocument(), 0);
    ClFormular* w = formularWindows().windowOf(formularWindows().frontDocument());
    ASSERT_NE(w, nullptr);
    const Link doc = w->documentLink();
    EXPECT_EQ(documents().record(w->fPos())->fStatus, FaktKind::rechnung);
    // The cast to uint32_t drops a sign from the stored field, so both sides are compared as
    // unsigned links; a field holding -1 would give 4294967295.
    EXPECT_EQ(Link(uint32_t(documents().record(w->fPos())->fPersLink)), dicLong(customer, KEY("Link")));
    shoot(w, "1-new-invoice.png");

    // Three articles, a text line and a time-based line from the article list.
    ASSERT_NE(articleList(), nullptr);
    // The order matters: the lines are addressed by position from 0 below, the drill as 1, the
    // cable as 2 and the scaffold as 4.
    for (const Dict* a : {&screw, &drill, &cable, &note, &scaffold}) take(*a);
    int i = findFakturByLink(documents(), doc);
    ASSERT_EQ(lineNames(i), (QStringList{"Schraube M8", "Bohrmaschine", "Kabel 3x1,5", "Montage nach Absprache", "Gerüst"}));
    shoot(w, "2-lines-taken.png");

    // The scaffold for 5 days from 2 March, and 12 cables instead of one,
    // typed into the line editor opened by a double click on their rows.
    prompts.inDialogOf<ClEditArtikelAnzahl>([&](ClEditArtikelAnzahl& d) {
        // isVisibleTo() asks whether the box would show within the dialog, so the answer does not
        // depend on the dialog itself being on screen.
        EXPECT_TRUE(d.zeitraumBox->isVisibleTo(&d));
        // A line text is typed as the form sets line texts (its body font, 10 points).
        EXPECT_EQ(d.textView->editor()->currentCharFormat().fontPointSize(), 10.0);
        // setText() clears the field's modified mark and sends no editingFinished. Both are
        // supplied by hand, so that the dialog takes the text as typed input.
        d.tageField->setText(QStringLiteral("5"));
        d.tageField->setModified(true);
        emit d.tageField->editingFinished();
        // From 2 to 6 March are five days with both ends counted, which agrees with the 5 typed
        // above.
        d.beginDate->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        d.endeDate->setDateTime(QDateTime(QDate(2026, 3, 6), QTime(17, 0)));
        shoot(&d, "3-line-editor-scaffold.png");
        childNamed<QPushButton>(d, "okButton")->click();
    });
    doubleClickLine(w, 4);
    prompts.inDialogOf<ClEditArtikelAnzahl>([&](ClEditArtikelAnzahl& d) {
        d.anzahlField->setText(QStringLiteral("12"));
        d.anzahlField->setModified(true);
        emit d.anzahlField->editingFinished();
        shoot(&d, "4-line-editor-quantity.png");
        childNamed<QPushButton>(d, "okButton")->click();
    });
    doubleClickLine(w, 2);
    EXPECT_TRUE(prompts.done());
    i = findFakturByLink(documents(), doc);
    // Quantities and days are stored in hundredths: 12 cables become 1200, 5 days become 500.
    EXPECT_EQ(dicLong(lineNamed(i, QStringLiteral("Kabel 3x1,5")), KEY("ArtklAnzahl")), 1200);
    EXPECT_EQ(dicLong(lineNamed(i, QStringLiteral("Gerüst")), KEY("FormArtklTage")), 500);
    shoot(w, "5-quantity-changed.png");

    // The drill dragged to the top.
    w->selectLine(1);
    // Builds the drag data without a real mouse drag. The unique_ptr owns it, because no drag
    // object takes it over here.
    std::unique_ptr<QMimeData> drag(w->dragSelectedLines());
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE(w->dropData(drag.get(), firstRowOf(w, 0), false));
    i = findFakturByLink(documents(), doc);
    EXPECT_EQ(lineNames(i), (QStringList{"Bohrmaschine", "Schraube M8", "Kabel 3x1,5", "Montage nach Absprache", "Gerüst"}));
    shoot(w, "6-line-dragged.png");

    // Another payment method from the window's menu.
    emit w->zahlartMenu->aboutToShow();
    QAction* pay = nullptr;
    for (QAction* a : w->zahlartMenu->actions())
        if (a->text().startsWith(dicString(otherPayment, KEY("Name")))) pay = a;
    ASSERT_NE(pay, nullptr) << dicString(otherPayment, KEY("Name")).toStdString();
    pay->trigger();
    QApplication::processEvents();
    i = findFakturByLink(documents(), doc);
    EXPECT_EQ(Link(uint32_t(documents().record(i)->fZahlartLink)), dicLong(otherPayment, KEY("Link")));
    // The menu, opened again, ticks the new choice.
    emit w->zahlartMenu->aboutToShow();
    int ticked = 0;
    for (QAction* a : w->zahlartMenu->actions())
        if (a->isChecked()) {
            ++ticked;
            EXPECT_TRUE(a->text().startsWith(dicString(otherPayment, KEY("Name")))) << a->text().toStdString();
        }
    // Exactly one tick: the earlier choice must have lost its mark, not just the new one gained
    // it.
    EXPECT_EQ(ticked, 1);
    shoot(w, "7-payment-method.png");
    // The total is kept for comparison after the restart; its exact amount is not the subject
    // here, only that it is above zero.
    const int64_t brutto = documents().record(i)->fSum_brutto;
    EXPECT_GT(brutto, 0);

    // Closed, saved with the quit, and started again.
    w->close();
    QApplication::processEvents();
    // A return of 1 means that the program agrees to quit. The second start() then has to bring
    // back the document from what was saved.
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    start();
    ASSERT_EQ(ended, 0);
    i = findFakturByLink(documents(), doc);
    ASSERT_GE(i, 0);
    EXPECT_EQ(lineNames(i), (QStringList{"Bohrmaschine", "Schraube M8", "Kabel 3x1,5", "Montage nach Absprache", "Gerüst"}));
    EXPECT_EQ(dicLong(lineNamed(i, QStringLiteral("Kabel 3x1,5")), KEY("ArtklAnzahl")), 1200);
    const Dict again = lineNamed(i, QStringLiteral("Gerüst"));
    EXPECT_EQ(dicLong(again, KEY("FormArtklTage")), 500);
    // The expected day goes through the same conversion as a date and time, so the test does not
    // depend on how days are numbered.
    EXPECT_EQ(dicDate(again, KEY("FormArtklBeginDate")), dateOfDateTime(QDateTime(QDate(2026, 3, 2), QTime(8, 0))));
    EXPECT_EQ(Link(uint32_t(documents().record(i)->fZahlartLink)), dicLong(otherPayment, KEY("Link")));
    EXPECT_EQ(documents().record(i)->fSum_brutto, brutto);
    // Opening the window again and finding rows in it shows that the loaded document can also be
    // laid out.
    ClFormular* reopened = formularWindows().getFormularWindow(i);
    QApplication::processEvents();
    ASSERT_NE(reopened, nullptr);
    EXPECT_GT(reopened->printData().size(), 0);
    shoot(reopened, "8-after-restart.png");
}
