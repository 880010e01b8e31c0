/*
 * Drives the document window by mouse, keys, buttons and drops and compares what it shows with the
 * lines stored for the document. The fixture opens a window on a document index; tests turn line
 * indexes into rows with firstRowOf, act on those rows, then read line names, selection or flags.
 * The layout pass count is taken before an action, so that a test can demand one new pass however
 * many lines were touched. Later tests cover the registry of open windows, which names the front
 * document, and the commands that create documents.
 */
#include "documents/widgets/DocumentWindowFixture.h"

#include "core/shell/AppCommands.h"
#include "core/text/Localizable.h"
#include "documents/window/LineDrops.h"
#include "framework/list/DragPayload.h"
#include "support/DialogFit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class DocumentWindow : public DocumentWindowFixture {};

// Builds what a record list of the given module would put into a drag: the Links, encoded under
// that module's drag type. The object has no parent, so the caller must own it; the tests put it
// into a unique_ptr.
QMimeData* recordsDrag(const QString& module, std::vector<Link> links)
{
    auto* m = new QMimeData;
    m->setData(recordDragType(module), encodeRecordDrag(links));
    return m;
}
} // namespace

TEST_F(DocumentWindow, OpensOnTheDocumentWithItsRowsPaintedAndFitsTheScreen)
{
    const int doc = document(3);
    ClFormular* w = open(doc);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->layoutPasses(), 1);
    // An open document carries this mark in its stored dictionary. It has to be gone again after
    // the window closes, further down.
    EXPECT_TRUE(docs().dict(doc).contains(KEY("OpenDialog")));
    EXPECT_EQ(formularWindows().frontDocument(), doc);
    EXPECT_EQ(documentServices().frontDocument(), doc);
    ASSERT_GE(firstRowOf(w, 2), 0);
    EXPECT_GE(rowOfKind(w, FaktRow::afterLines), 0);
    EXPECT_LE(w->frameGeometry().width(), 1366);
    EXPECT_LE(w->frameGeometry().height(), 768);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("* Rechnung (Entwurf) an Müller GmbH")));
    // grab() paints the window, so the count of painted rows read below belongs to this picture.
    const QImage shot = w->grab().toImage();
    shoot(w, "document_window.png");
    EXPECT_GT(w->outlineView()->paintedRows(), 10);
    EXPECT_LE(w->outlineView()->paintedRows(), int(w->printData().rows.size()));
    // Something is drawn besides the white paper.
    bool ink = false;
    // Looks at every third pixel in both directions and stops at the first one darker than middle
    // grey. White paper alone gives none.
    for (int y = 120; y < shot.height() && !ink; y += 3)
        for (int x = 20; x < 600 && !ink; x += 3) ink = qGray(shot.pixel(x, y)) < 128;
    EXPECT_TRUE(ink);

    // Opening it again reuses the window; closing removes the mark.
    EXPECT_EQ(open(doc), w);
    // The QPointer turns null when the widget is deleted. processEvents() gives a deletion queued
    // by close() the chance to run before that is checked.
    QPointer<ClFormular> gone(w);
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(docs().dict(doc).contains(KEY("OpenDialog")));
    EXPECT_EQ(formularWindows().frontDocument(), -1);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(DocumentWindow, ALargeDocumentPaintsOnlyTheVisibleRows)
{
    ClFormular* w = open(document(200));
    w->grab();
    // 200 lines need more than 200 rows, as head and totals come on top, but painting has to keep
    // to those in view. 80 is an upper bound, not the exact count.
    EXPECT_GT(w->printData().rows.size(), 200u);
    EXPECT_LT(w->outlineView()->paintedRows(), 80);
}

TEST_F(DocumentWindow, ADoubleClickOnALineRowOpensTheLineEditorAndTheHeadTheHeader)
{
    const int doc = document(3);
    ClFormular* w = open(doc);
    const int row = firstRowOf(w, 1);
    ASSERT_GE(row, 0);
    FormularRowView* v = w->outlineView();
    // Rows are hit by pixel: rowTop plus 2 falls inside the row. The click goes to the viewport,
    // which gets the mouse events of a scroll area, while the key press further down goes to the
    // view itself.
    const int y = v->rowTop(row) + 2;
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, y));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fPos, doc);
    // Line indexes count from 0, so 1 is the second line; disp is the clicked row.
    EXPECT_EQ(calls[0].index, 1);
    EXPECT_EQ(calls[0].disp, row);
    EXPECT_FALSE(calls[0].newEntry);
    // Taken after the double-click has had its own pass, so the Return key accounts for just one
    // more.
    const int passes = w->layoutPasses();
    // Return on the selected line opens it too; each edit lays the document out again.
    w->selectLine(2);
    QTest::keyClick(v, Qt::Key_Return);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].index, 2);
    EXPECT_EQ(w->layoutPasses(), passes + 1);
    // Row 20 of the head, right of the address: the header dialog.
    w->editRow(20, 400);
    // Checked only if row 20 belongs to the head in this layout. The header dialog is recorded
    // with -100 in place of a line index.
    if (w->printData().rows[20].kind == FaktRow::frame) {
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[2].index, -100);
    }
    // The line editor on a new line, as the document logic asks for it.
    documentWindows().editNewLine(doc, 0);
    // back() instead of a fixed index, because the header call above may or may not have been
    // made.
    EXPECT_TRUE(calls.back().newEntry);
}

TEST_F(DocumentWindow, DeleteAsksAndRemovesTheSelectedLines)
{
    const int doc = document(4);
    ClFormular* w = open(doc);
    // Two lines that aren't neighbours: once Pos1 is removed, Pos3 sits at index 2 and no longer
    // at 3. Deleting by the old indexes one after the other from the top would miss it; Pos0 and
    // Pos2 must be left.
    std::set<int> s = {firstRowOf(w, 1), firstRowOf(w, 3)};
    w->outlineView()->setSelection(s);
    EXPECT_TRUE(w->infoField->text().startsWith(QStringLiteral("Markiert: 2")));
    prompts.answer(loc(QStringLiteral("No")));
    QTest::keyClick(w->outlineView(), Qt::Key_Delete);
    EXPECT_EQ(lines(doc).size(), 4);
    prompts.answer(loc(QStringLiteral("Yes")));
    // The selection isn't set again: the refused deletion must have left the marks in place for
    // this second try.
    w->deleteEntry();
    EXPECT_EQ(lineNames(doc), (QStringList{"Pos0", "Pos2"}));
    EXPECT_TRUE(w->outlineView()->selection().empty());
    // Two lines are left, with indexes 0 and 1, so index 2 has no row and firstRowOf gives -1.
    EXPECT_EQ(firstRowOf(w, 2), -1);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentWindow, ADisplaySwitchSetsItsFlagAndLaysOutOnce)
{
    const int doc = document(2);
    ClFormular* w = open(doc);
    const int passes = w->layoutPasses();
    // The flag has to be off beforehand, so that the click is seen to switch it on.
    ASSERT_FALSE(docs().record(doc)->has(FaktBit::netto));
    w->showNettoBut->click();
    EXPECT_TRUE(docs().record(doc)->has(FaktBit::netto));
    EXPECT_EQ(w->layoutPasses(), passes + 1);
    w->showMitgliederBut->click();  // on = members printed = flag cleared
    // Compared with the button's state after the click, so the check holds whichever state the
    // button started in.
    EXPECT_EQ(docs().record(doc)->has(FaktBit::no_childs), !w->showMitgliederBut->isChecked());
    shoot(w, "document_window_netto.png");
}

TEST_F(DocumentWindow, DroppedArticlesBecomeLinesWhereTheyLand)
{
    const int doc = document(3);
    ClFormular* w = open(doc);
    const Dict nail = article(QStringLiteral("Nagel"), 5);
    const int passes = w->layoutPasses();
    std::unique_ptr<QMimeData> data(recordsDrag(QStringLiteral("Artikel"), {linkOf(nail), linkOf(screw)}));
    ASSERT_TRUE(w->dropData(data.get(), firstRowOf(w, 1), false));
    EXPECT_EQ(lineNames(doc), (QStringList{"Pos0", "Nagel", "Schraube M8", "Pos1", "Pos2"}));
    EXPECT_EQ(w->layoutPasses(), passes + 1);  // two lines, one pass
    // On a totals row: at the end.
    const int totals = int(w->printData().rows.size()) - 2;
    ASSERT_TRUE(w->dropData(data.get(), totals, false));
    // 3 lines and 2 dropped ones make 5, so the new ones start at index 5. The total is then 7,
    // which the refused drop below must not change.
    EXPECT_EQ(lineNames(doc).mid(5), (QStringList{"Nagel", "Schraube M8"}));
    // A document with a number asks first.
    docs().record(doc)->fFakt_nr = 7;
    prompts.answer(QStringLiteral("Nein"));
    EXPECT_FALSE(w->dropData(data.get(), totals, false));
    EXPECT_EQ(lines(doc).size(), 7);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentWindow, DraggedLinesMoveWithinTheWindowAndCopyWithCtrl)
{
    const int doc = document(5);
    ClFormular* w = open(doc);
    w->outlineView()->setSelection({firstRowOf(w, 1), firstRowOf(w, 3)});
    // The drag holds the lines as they are selected at this moment, so each later move makes a new
    // one.
    std::unique_ptr<QMimeData> data(w->dragSelectedLines());
    ASSERT_NE(data, nullptr);
    const int passes = w->layoutPasses();
    ASSERT_TRUE(w->dropData(data.get(), firstRowOf(w, 0), false));
    EXPECT_EQ(lineNames(doc), (QStringList{"Pos1", "Pos3", "Pos0", "Pos2", "Pos4"}));
    EXPECT_EQ(w->layoutPasses(), passes + 1);
    EXPECT_TRUE(w->outlineView()->selection().empty());
    // The same drag again: its lines are no longer where they were.
    prompts.expectMessage();
    // The lines have moved since the drag was made. Indexes 1 and 3 now hold Pos3 and Pos2, so
    // going by them would move the wrong lines; the drop has to be refused with a message.
    EXPECT_FALSE(w->dropData(data.get(), firstRowOf(w, 0), false));
    EXPECT_EQ(lineNames(doc), (QStringList{"Pos1", "Pos3", "Pos0", "Pos2", "Pos4"}));
    EXPECT_TRUE(prompts.done());

    // Downwards, to the row after the lines, then a copy.
    w->outlineView()->setSelection({firstRowOf(w, 0)});
    data.reset(w->dragSelectedLines());
    // Moving down shifts the goal: once Pos1 has left index 0, the end of the remaining lines is 4
    // and no longer 5.
    ASSERT_TRUE(w->dropData(data.get(), rowOfKind(w, FaktRow::afterLines), false));
    EXPECT_EQ(lineNames(doc), (QStringList{"Pos3", "Pos0", "Pos2", "Pos4", "Pos1"}));
    w->outlineView()->setSelection({firstRowOf(w, 0)});
    data.reset(w->dragSelectedLines());
    ASSERT_TRUE(w->dropData(data.get(), firstRowOf(w, 0), true));
    EXPECT_EQ(lineNames(doc), (QStringList{"Pos3", "Pos3", "Pos0", "Pos2", "Pos4", "Pos1"}));
    // The copy has to be a dictionary of its own. If both entries were the same one, editing one
    // line would change the other.
    EXPECT_FALSE(lines(doc).at(0).toDict().sameAs(lines(doc).at(1).toDict()));

    // Into another window: copies, the source keeps its lines.
    const int other = document(1);
    ClFormular* second = open(other);
    w->outlineView()->setSelection({firstRowOf(w, 2)});
    data.reset(w->dragSelectedLines());
    ASSERT_TRUE(second->dropData(data.get(), rowOfKind(second, FaktRow::afterLines), false));
    EXPECT_EQ(lineNames(other), (QStringList{"Pos0", "Pos0"}));
    EXPECT_EQ(lines(doc).size(), 6);
}

TEST_F(DocumentWindow, ADroppedPersonBecomesTheCustomer)
{
    const int doc = document(1);
    ClFormular* w = open(doc);
    Dict other = addPerson(QStringLiteral("Schulze KG"));
    std::unique_ptr<QMimeData> data(recordsDrag(QStringLiteral("Personen"), {linkOf(other)}));
    ASSERT_TRUE(w->dropData(data.get(), 0, false));
    EXPECT_EQ(docs().record(doc)->fPersLink, linkOf(other));
    // The title names the customer, so this shows that the window followed the change and not just
    // the record.
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Schulze KG")));
}

TEST_F(DocumentWindow, WindowsCascadeAndTheFrontOneTakesTheArticleList)
{
    const int first = document(1);
    const int second = document(2);
    ClFormular* a = open(first);
    ClFormular* b = open(second);
    EXPECT_EQ(b->pos(), a->pos() + QPoint(10, 22));
    EXPECT_EQ(formularWindows().frontDocument(), second);
    // The article list's "take" goes into the front document.
    ASSERT_EQ(documentServices().frontDocument(), second);
    const int passes = b->layoutPasses();
    // A result of 0 or more counts as success. The open window must follow with one pass and a row
    // for the new line, index 2.
    EXPECT_GE(documentServices().addArtikelToFakt(second, screw), 0);
    EXPECT_EQ(lines(second).size(), 3);
    EXPECT_EQ(b->layoutPasses(), passes + 1);
    EXPECT_GE(firstRowOf(b, 2), 0);
    // The front window is the one activated last.
    formularWindows().activated(a);
    EXPECT_EQ(formularWindows().frontDocument(), first);
    // Re-sorting the table leaves the windows on their documents.
    docs().record(first)->fStatus = FaktKind::angebot;
    formularWindows().renumberOpenFPos();
    EXPECT_EQ(a->fPos(), first);
}

TEST_F(DocumentWindow, TheNewDocumentCommandsOpenAWindow)
{
    // Provides the commands used below. uninstallDocumentsWindows() at the end withdraws them,
    // which the last check confirms.
    installDocumentsWindows();
    companyState().timerOn = 1;
    ASSERT_TRUE(appCommands().isProvided(QStringLiteral("neuesFormular")));
    const int before = docs().count();
    EXPECT_TRUE(appCommands().run(QStringLiteral("neuesFormular")));
    EXPECT_EQ(docs().count(), before + 1);
    // The front document is asked for after each command, since the new window comes to the front.
    // The check rules out -1 before the value serves as an index.
    ASSERT_GE(formularWindows().frontDocument(), 0);
    EXPECT_NE(docs().record(formularWindows().frontDocument())->fStatus, FaktKind::brief);
    EXPECT_TRUE(appCommands().run(QStringLiteral("neuerBrief")));
    ASSERT_GE(formularWindows().frontDocument(), 0);
    EXPECT_EQ(docs().record(formularWindows().frontDocument())->fStatus, FaktKind::brief);
    shoot(formularWindows().frontWindow(), "letter_window.png");
    companyState().timerOn = 0;
    uninstallDocumentsWindows();
    EXPECT_FALSE(appCommands().isProvided(QStringLiteral("neuesFormular")));
}
