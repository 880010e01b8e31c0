/*
 * Drives text editor windows through keys, menus and scripted prompts, and checks where the text
 * ends up. An editor works either on a file, on a text target such as one document kind of a form
 * layout, or on a text without a target that cannot be taken. Tests open one, type with
 * typeAtEnd(), then save, take or close it, and read the result back through fileText() or
 * kindText(). Closed editors are deleted later by the event loop, so checks that one is gone call
 * processEvents() first.
 */
#include "framework/StoreFixture.h"
#include "framework/editor/EditorFixtures.h"
#include "core/access/RecordAccess.h"
#include "core/richtext/RtfReader.h"
#include "core/richtext/RunText.h"
#include "core/shell/AppCommands.h"
#include "core/units/Clock.h"
#include "core/widgets/ClApp.h"
#include "framework/editor/EditorFile.h"
#include "framework/editor/EditorTarget.h"
#include "framework/neighbours/TextEditors.h"
#include "framework/store/DictStore.h"
#include "framework/widgets/ClEditor.h"
#include "framework/widgets/ClMyTextView.h"
#include "framework/widgets/InstallEditorWindows.h"
#include "support/Shots.h"
#include "support/FileBytes.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {
// Holds one layout record, link 5, with three document kinds named "Art 0" to "Art 2", none of
// which has a text at the start.
class EditorWindowTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A manual clock makes the inserted date predictable; insertDate() is checked against a
        // fixed text.
        setClock(&clock);
        Dict layout = linkedRecord(5, "Standard");
        for (int k = 0; k < 3; ++k) kinds.append(Value(Dict{{KEY("Name"), Value(QStringLiteral("Art %1").arg(k))}}));
        layout.set(KEY("ArtArray"), Value(kinds));
        // The array handed over here still shares its content with the member kinds, which is why
        // kindText() can read stored texts from the member after an editor has written to the
        // layout.
        layouts.setData(Array{Value(layout)});
        layouts.setListChanged(false);
    }
    void TearDown() override
    {
        // The editors are gathered before any is deleted, because deleting windows changes the
        // list of top-level widgets. The QPointers turn null if one goes along with another, and
        // deleting null does nothing.
        QList<QPointer<ClEditor>> editors;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<ClEditor*>(w)) editors << e;
        for (const QPointer<ClEditor>& e : editors) delete e.data();
        // The clock is a member, so the global pointer to it has to be reset before the fixture is
        // destroyed, and after the editors that may use it are gone.
        setClock(nullptr);
        StoreFixture::TearDown();
    }
    QString put(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dataFolder() + name;
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    static RichText fileText(const QString& path, const QString& password = QString())
    {
        // The password callback is there for protected files. A failed read is reported with its
        // reason and gives an empty text, so the caller can go on comparing.
        const auto r = readEditorFile(path, [&]() -> std::optional<QString> { return password; });
        EXPECT_TRUE(r.value) << r.result.failureText().toStdString();
        return r.value ? r.value->text : RichText();
    }
    static void typeAtEnd(ClEditor& e, const QString& text)
    {
        // textCursor() returns a copy, so the moved cursor has to be set again before the keys are
        // sent, or the text would land at the old position.
        QTextCursor c = e.textView()->textCursor();
        c.movePosition(QTextCursor::End);
        e.textView()->setTextCursor(c);
        QTest::keyClicks(e.textView(), text);
    }
    // A form layout's text of one document kind, edited for the layout.
    ClEditor* editKind(int kind, std::function<void()> taken = {})
    {
        // The target names its place by store, link 5 and kind index, and calls taken after the
        // text has been handed over. The title is the same for every kind and does not follow the
        // index.
        return openEditorWithString(editorfixtures::formText(true), QStringLiteral("Standard / Art 1"),
                                    std::make_shared<RecordTextTarget>(layouts, 5, kind, std::move(taken)));
    }
    RichText kindText(int kind) const { return dicAttributedString(kinds.at(kind).toDict(), KEY("Text")); }

    ManualClock clock;
    Array kinds;
    DictStore layouts{QStringLiteral("FormularFormat")};
};
} // namespace

TEST_F(EditorWindowTest, AnRtfFileFromTheMacOpensAndIsSavedWithItsRuns)
{
    const QString path = put("Brief.rtf", editorfixtures::macTextEditRtf());
    ClEditor* e = openTextEditor(path);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(lastEditor(), e);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->title(), QStringLiteral("Brief.rtf"));
    EXPECT_EQ(e->windowFilePath(), path);
    EXPECT_TRUE(e->takeAllowed()) << "a file takes the text";
    EXPECT_FALSE(e->textChanged());
    // Compares the window's text run by run with a direct read of the same bytes, so fonts and
    // colours lost on the way into the widget would show.
    EXPECT_EQ(describeRuns(e->text()), describeRuns(*readRtf(editorfixtures::macTextEditRtf())));
    EXPECT_LE(e->width(), 1366);
    EXPECT_LE(e->height(), 700);
    EXPECT_TRUE(saveShot(e->grab().toImage(), dataFolder(), QStringLiteral("editor-file.png")));

    typeAtEnd(*e, QStringLiteral(" Gruß"));
    EXPECT_TRUE(e->textChanged());
    EXPECT_TRUE(e->isWindowModified());
    ASSERT_TRUE(e->saveText());
    EXPECT_FALSE(e->textChanged());
    // The typed " Gruß" takes over the format in front of it and joins the run of "!", giving "[!
    // Gruß|Helvetica 12]" and not a fourth run.
    EXPECT_EQ(describeRuns(fileText(path)),
              QStringLiteral("[Hallo |Helvetica 12][Welt|Helvetica-Bold 12, rgb(251,2,7)][! Gruß|Helvetica 12]"));
    e->close();
    // Closing only schedules the deletion; lastEditor() turns null once the event loop has carried
    // it out.
    QApplication::processEvents();
    EXPECT_EQ(lastEditor(), nullptr) << "an editor goes when it closes";
}

TEST_F(EditorWindowTest, AFormTextGoesBackIntoItsLayoutWithTheKeypadsEnter)
{
    int recalculated = 0;
    // A QPointer, because the editor is deleted during this test and the pointer has to show that.
    QPointer<ClEditor> e = editKind(1, [&recalculated] { ++recalculated; });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->title(), QStringLiteral("Standard / Art 1"));
    EXPECT_TRUE(e->takeAllowed());
    EXPECT_EQ(e->text(), editorfixtures::formText(true)) << "what the window cannot show is kept";
    EXPECT_TRUE(saveShot(e->grab().toImage(), dataFolder(), QStringLiteral("editor-form-text.png")));

    // Return breaks the line; the keypad's Enter takes the text and closes.
    QTextCursor c = e->textView()->textCursor();
    c.movePosition(QTextCursor::End);
    e->textView()->setTextCursor(c);
    QTest::keyClick(e->textView(), Qt::Key_Return);
    // Only the first placeholder goes into the text: the further variants and the description
    // after the tab stay out, so the stored text ends with "<KNAME1>" on the line that Return
    // began.
    e->insertPlaceholder(QStringLiteral("<KNAME1> <K2NAME1> <K3NAME1>\tErste Namenszeile dreier Personen"));
    EXPECT_TRUE(e->isVisible());
    // The keypad modifier is what tells this key from Return for the editor, so it must be part of
    // the simulated press.
    QTest::keyClick(e->textView(), Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents();
    EXPECT_FALSE(e) << "taken and closed";
    EXPECT_EQ(recalculated, 1) << "the document window lays the text out again";
    const RichText stored = kindText(1);
    EXPECT_TRUE(stored.text().endsWith(QStringLiteral("ohne Abzug.\n<KNAME1>"))) << stored.text().toStdString();
    // The part in front of the typed text must equal the original with its attributes, including
    // those the widget cannot display.
    EXPECT_EQ(richTextMid(stored, 0, editorfixtures::formText(true).length()), editorfixtures::formText(true));
    // The target writes to its own kind 1 and leaves its neighbours without a text.
    EXPECT_FALSE(kinds.at(0).toDict().contains(KEY("Text")));
    EXPECT_TRUE(layouts.listChanged());
}

TEST_F(EditorWindowTest, SaveInTheGearMenuStoresTheFormTextAndLeavesTheEditorOpen)
{
    ClEditor* e = editKind(2);
    typeAtEnd(*e, QStringLiteral("!"));
    QMenu* gear = e->toolbarItem(QStringLiteral("ActionMenu"))->menu();
    ASSERT_NE(gear, nullptr);
    // The menu is not popped up here, so the signal is sent by hand before its actions are read,
    // as would happen on a real click.
    emit gear->aboutToShow();
    QAction* save = nullptr;
    // Found by object name, which does not depend on the wording or position of the entry.
    for (QAction* a : gear->actions())
        if (a->objectName() == QLatin1String("saveText")) save = a;
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_TRUE(e->isVisible());
    EXPECT_FALSE(e->textChanged());
    EXPECT_TRUE(kindText(2).text().endsWith(QStringLiteral("ohne Abzug.!")));

    // A layout deleted meanwhile (by another machine) receives nothing, and the text stays in the window.
    typeAtEnd(*e, QStringLiteral("?"));
    // Removes the one layout the target points to. takeEntry() then has to report failure and keep
    // both window and changed state, as the typed "?" exists nowhere else.
    layouts.removeAt(0);
    prompts.expectMessage();
    EXPECT_FALSE(e->takeEntry());
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->textChanged());
    // The text still counts as changed, so close() asks and needs this answer.
    prompts.answer(QStringLiteral("Nicht sichern"));
    e->close();
}

TEST_F(EditorWindowTest, ATextOfNobodyCannotBeTaken)
{
    // The null target leaves nobody to receive the text, which disables the toolbar button and the
    // keypad's Enter alike.
    QPointer<ClEditor> e = openEditorWithString(RichText(QStringLiteral("Protokoll")), QStringLiteral("1 Liste.xml"), nullptr);
    EXPECT_FALSE(e->takeAllowed());
    EXPECT_FALSE(e->toolbarItem(QStringLiteral("Take"))->isEnabled());
    // Makes the text changed, so that Enter has something to take and the close below asks its
    // question.
    typeAtEnd(*e, QStringLiteral("x"));
    QTest::keyClick(e->textView(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(e && e->isVisible()) << "the keypad's Enter does not take it either";
    prompts.answer(QStringLiteral("Nicht sichern"));
    e->close();
    QApplication::processEvents();
    EXPECT_FALSE(e);
}

TEST_F(EditorWindowTest, ClosingAChangedTextAsksAndAFailedSaveKeepsTheWindow)
{
    // Each row gives the answer, whether the save panel is cancelled, and whether the window
    // closes and a file appears. "Sichern" stands twice: with a cancelled panel nothing is written
    // and the window has to stay, with a chosen path both happen.
    const struct {
        const char* answer;
        bool panelCancelled;
        bool closes;
        bool saved;
    } cases[] = {
        {"Abbrechen", false, false, false},
        {"Nicht sichern", false, true, false},
        {"Sichern", true, false, false},  // a new text: the save panel is cancelled
        {"Sichern", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.panelCancelled ? " (panel cancelled)" : ""));
        QPointer<ClEditor> e = newTextEditor(QStringLiteral("Unbenannt"));
        typeAtEnd(*e, QStringLiteral("Notiz"));
        const QString path = dataFolder() + "Notiz.rtf";
        // Removed in each round, so that the check for the file speaks of this case alone.
        QFile::remove(path);
        prompts.answer(QString::fromLatin1(c.answer));
        if (QLatin1String(c.answer) == QLatin1String("Sichern")) {
            // The panel is scripted only for "Sichern", since the other answers never reach it.
            if (c.panelCancelled) prompts.cancelPanel();
            else prompts.choosePaths({path});
        }
        e->close();
        QApplication::processEvents();
        ASSERT_FALSE(prompts.shown.empty());
        const ScriptedPrompter::Prompt& q = prompts.shown.back();
        // Compared as sets because the order of the buttons does not matter here.
        EXPECT_EQ(QSet<QString>(q.buttons.begin(), q.buttons.end()), (QSet<QString>{"Abbrechen", "Nicht sichern", "Sichern"}));
        EXPECT_EQ(q.defaultButton(), QStringLiteral("Sichern"));
        EXPECT_EQ(q.escapeButton(), QStringLiteral("Abbrechen"));
        // The QPointer is null exactly when the window was deleted, so !e means closed.
        EXPECT_EQ(!e, c.closes);
        EXPECT_EQ(QFile::exists(path), c.saved);
        if (c.saved) {
            EXPECT_EQ(fileText(path).text(), QStringLiteral("Notiz"));
        }
        if (e) {
            // A window that stayed open would ask again on close; resetting the changed state lets
            // it go without another scripted answer.
            e->textView()->document()->setModified(false);
            e->close();
        }
        // Emptied so that the next round's check for a prompt cannot pass on an old one.
        prompts.shown.clear();
    }
}

TEST_F(EditorWindowTest, AProtectedFileOpensWithItsPasswordAndIsSavedProtected)
{
    const QString path = dataFolder() + "Geheim.rtf";
    ASSERT_TRUE(writeEditorFile(path, editorfixtures::formText(), QStringLiteral("abc")).ok());
    prompts.enterPassword(QStringLiteral("abc"));
    ClEditor* e = openTextEditor(path);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isProtected());
    EXPECT_EQ(e->title(), QStringLiteral("C4 Geheim.rtf"));
    EXPECT_EQ(e->text(), editorfixtures::formText());
    typeAtEnd(*e, QStringLiteral(" Neu"));
    // Saves under the same path without naming a password; the read below opens the result with
    // "abc", the one it was opened with.
    ASSERT_TRUE(e->saveText());
    EXPECT_EQ(e->title(), QStringLiteral("C Geheim.rtf"));
    EXPECT_TRUE(fileText(path, QStringLiteral("abc")).text().endsWith(QStringLiteral("ohne Abzug. Neu")));
    e->close();

    // A wrong password and a cancelled one open nothing; only the wrong one says so.
    prompts.enterPassword(QStringLiteral("xyz"));
    prompts.expectMessage();
    EXPECT_EQ(openTextEditor(path), nullptr);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Das Passwort ist falsch")));
    // std::nullopt stands for a cancelled password prompt. No message is expected for it, in
    // contrast to the wrong password before it.
    prompts.enterPassword(std::nullopt);
    EXPECT_EQ(openTextEditor(path), nullptr);
    prompts.expectMessage();
    EXPECT_EQ(openTextEditor(dataFolder() + "Fehlt.rtf"), nullptr);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Datei \"%1Fehlt.rtf\" ist nicht vorhanden").arg(dataFolder()));
}

TEST_F(EditorWindowTest, TheTextViewsMenuKeysAndPlaceholders)
{
    ClEditor* e = openEditorWithString(*readRtf(editorfixtures::macTextEditRtf()), QStringLiteral("Text"), nullptr);
    ClMyTextView* v = e->textView();
    // getDefaultMenu() hands the menu over to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> standard(v->getDefaultMenu(true));
    QStringList ours;
    // The editor's own entries carry object names. The menu must also hold entries without one,
    // which the size comparison below relies on.
    for (QAction* a : standard->actions())
        if (!a->objectName().isEmpty()) ours << a->objectName();
    EXPECT_TRUE(ours.contains("insertDate") && ours.contains("deleteAttri") && ours.contains("saveText")
                && ours.contains("saveTextAs"))
        << ours.join(", ").toStdString();
    EXPECT_GT(standard->actions().size(), ours.size()) << "the standard edit items are there too";

    // The date of today and ": " at the cursor.
    v->moveCursor(QTextCursor::Start);
    // The day comes from the fixture's clock, so "19.12.26: " in front of "Hallo" holds on any
    // real date.
    v->insertDate();
    EXPECT_TRUE(v->toPlainText().startsWith(QStringLiteral("19.12.26: Hallo"))) << v->toPlainText().toStdString();

    // Attributes go only from a marked range.
    v->moveCursor(QTextCursor::End);
    prompts.expectMessage();
    // Nothing is marked at this point, so the call has to end in a message; the same call after
    // selectAll() does the work.
    v->deleteAttri();
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Es ist kein Bereich markiert!"));
    v->selectAll();
    v->deleteAttri();
    for (const RichTextRun& r : e->text().runs()) {
        // contains() is tested first because fontOf() is dereferenced after it, and a run without
        // a font has none to look at. A font may remain, but not a bold one.
        EXPECT_FALSE(r.attributes.contains(textattr::font()) && fontOf(r.attributes)->name.contains(QLatin1String("Bold")));
        EXPECT_FALSE(r.attributes.contains(textattr::underline()));
    }

    // Tab moves on, Ctrl+Tab types a tab.
    v->setFocus();
    v->moveCursor(QTextCursor::End);
    const QString before = v->toPlainText();
    // Plain Tab belongs to the focus order, as tabChangesFocus() confirms, so Ctrl+Tab is the way
    // to get exactly one tab character into the text.
    QTest::keyClick(v, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(v->toPlainText(), before + QLatin1Char('\t'));
    EXPECT_TRUE(v->tabChangesFocus());

    // The placeholder menu: every group, headings that insert nothing.
    QMenu* menu = e->placeholderMenu();
    ASSERT_EQ(menu->actions().size(), 7);
    QMenu* personen = menu->actions().at(4)->menu();
    ASSERT_NE(personen, nullptr);
    EXPECT_EQ(menu->actions().at(4)->text(), QStringLiteral("Personen"));
    EXPECT_EQ(personen->actions().size(), 78);
    // Entry 44 is a heading within the group and is disabled, so it cannot be triggered and
    // inserts nothing.
    EXPECT_FALSE(personen->actions().at(44)->isEnabled()) << personen->actions().at(44)->text().toStdString();
    v->moveCursor(QTextCursor::End);
    // The placeholder follows the tab typed earlier, hence the expected ending "\t<KNUMMER>".
    personen->actions().at(0)->trigger();
    EXPECT_TRUE(v->toPlainText().endsWith(QStringLiteral("\t<KNUMMER>")));
    e->textView()->document()->setModified(false);
    e->close();
}

TEST_F(EditorWindowTest, TheMenuCommandsAndTheOtherSubsystemsOpenEditors)
{
    // Registers the editor commands and the neighbour interface used below;
    // uninstallEditorWindows() at the end withdraws them, so that other tests do not find them
    // provided.
    installEditorWindows();
    EXPECT_TRUE(appCommands().isEnabled(QStringLiteral("newText")));
    const QString a = put("a.rtf", editorfixtures::macTextEditRtf());
    const QString b = put("b.txt", "Zeile");
    prompts.choosePaths({a, b});
    ASSERT_TRUE(appCommands().run(QStringLiteral("openText")));
    EXPECT_EQ(prompts.panels.back().title, QStringLiteral("Text öffnen"));
    // Both chosen files open in the given order, which makes b.txt the last editor.
    EXPECT_EQ(lastEditor()->title(), QStringLiteral("b.txt"));
    EXPECT_EQ(lastEditor()->text().text(), QStringLiteral("Zeile"));

    // A file the desktop hands over opens through the application.
    clApp->openTextFile(a, false);
    EXPECT_EQ(lastEditor()->title(), QStringLiteral("a.rtf"));
    prompts.expectMessage();
    ClEditor* before = lastEditor();
    clApp->openTextFile(dataFolder() + "Fehlt.rtf", false);
    // Lets pending work run first, so an editor opened with delay would also be noticed.
    QApplication::processEvents();
    EXPECT_EQ(lastEditor(), before) << "nothing opens for a file that is not there";

    textEditors().openEditorWithString(RichText(QStringLiteral("Vorschau")), QStringLiteral("Vorschau XRechnung.xml"), nullptr);
    EXPECT_EQ(lastEditor()->title(), QStringLiteral("Vorschau XRechnung.xml"));
    uninstallEditorWindows();
    EXPECT_FALSE(appCommands().isProvided(QStringLiteral("newText")));
}
