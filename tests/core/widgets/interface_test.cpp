/*
 * Loads the shared windows and menus as the program does and compares what the user can see with
 * fixed lists of German titles. The first test is one long sequence on a single application
 * object: it checks the menus in their initial state, then switches items on and off, and closes
 * the windows at the end, so the order of its steps matters. The second runs the help commands
 * against a fake workspace that records what would be opened.
 */
#include "core/app/Resources.h"
#include "core/neighbours/DocumentServices.h"
#include "core/shell/AppShell.h"
#include "core/state/Globals.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClErrorWindow.h"
#include "core/widgets/ClMainWindow.h"
#include "core/widgets/ClTimebarWindow.h"
#include "core/widgets/MenuVisibility.h"
#include "support/Fakes.h"
#include "support/Shots.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

class Interface : public GlobalsFixture {};

namespace {
// Keeps the menu's order and leaves out separators and hidden entries. Disabled entries stay in,
// so the lists below test visibility and not whether an entry can be used.
QStringList titles(const QList<QAction*>& actions)
{
    QStringList t;
    for (QAction* a : actions)
        if (a->isVisible() && !a->isSeparator()) t << a->text();
    return t;
}
// Gives null when no title matches, and also when the entry has no submenu, so callers check the
// result before using it.
QMenu* menuNamed(QMenuBar* bar, const QString& title)
{
    for (QAction* a : bar->actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}
} // namespace

TEST_F(Interface, SharedWindowsAndTheDesktopsMenus)
{
    // Loading fills the application's window pointers. The assertions that follow stop the test
    // here, since everything later uses these windows.
    for (const char* name : {"All", "Listbox", "Main"}) clApp->loadNib(name, clApp);
    ASSERT_TRUE(clApp->ErrorWin);
    ASSERT_TRUE(clApp->timebar);
    ASSERT_TRUE(clApp->mainWindow);
    EXPECT_TRUE(clApp->isInit);

    // Without the Master switch the network menu holds nothing and is not shown.
    EXPECT_EQ(titles(clApp->menuBar->actions()),
              (QStringList{"Datei", "Bearbeiten", "Funktionen", "Fenster", "Mandant", "Hilfe"}));
    // Every module window is in the menu; those that do not exist yet are disabled.
    QMenu* windows = menuNamed(clApp->menuBar, "Fenster");
    ASSERT_TRUE(windows);
    EXPECT_EQ(titles(windows->actions()),
              (QStringList{"Personen", "Artikel", "Fakturierung", "Buchungen", "Automatische Buchungen", "Konten",
                           "Kontengruppen/Gewinn", "AfA", "Performance", "Assets", "Composition", "Formular nach vorne",
                           "Meldungen"}));
    // No module window has been created yet, so only two entries are usable: the message window,
    // which exists, and the command that handles a missing document itself.
    for (QAction* a : windows->actions())
        if (!a->isSeparator()) {
            EXPECT_EQ(a->isEnabled(), a->text() == "Meldungen" || a->text() == "Formular nach vorne")
                << a->text().toStdString();
        }
    // "Formular nach vorne" says so when no document window is open, and else brings the front one forward.
    {
        // Stands in for the document windows: front is the index the command is told, with -1 for
        // none, and raised records every request to bring one forward.
        struct FrontDocument : InertDocumentServices {
            int64_t front = -1;
            std::vector<int64_t> raised;
            int64_t frontDocument() override { return front; }
            void raiseDocumentWindow(int64_t index) override { raised.push_back(index); }
        } documents;
        // The command asks this global service. It points to a local object, so it is reset before
        // the block ends.
        setDocumentServices(&documents);
        QAction* top = nullptr;
        for (QAction* a : windows->actions())
            if (a->text() == "Formular nach vorne") top = a;
        ASSERT_TRUE(top);
        // Announced beforehand because trigger runs the command, and with it the message, before
        // it returns.
        prompts.expectMessage();
        top->trigger();
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_TRUE(prompts.shown.back().text.contains("Es ist kein Formular geöffnet"));
        documents.front = 4;
        top->trigger();
        // Exactly one entry also proves that the first trigger, without a document, raised
        // nothing.
        EXPECT_EQ(documents.raised, std::vector<int64_t>{4});
        setDocumentServices(nullptr);
    }
    // The toolbar offers the first four entries of the window menu in the same order.
    EXPECT_EQ(titles(clApp->mainWindow->toolbar()->actions()),
              (QStringList{"Personen", "Artikel", "Fakturierung", "Buchungen"}));
    QMenu* file = menuNamed(clApp->menuBar, "Datei");
    ASSERT_TRUE(file);
    EXPECT_EQ(titles(file->actions()),
              (QStringList{"Neuer Text", "Text öffnen …", "Speichern", "Speichern unter …", "Fensterpositionen speichern",
                           "Fensterpositionen vergessen", "Beenden ohne Speichern", "Beenden"}));
    EXPECT_EQ(titles(clApp->functionMenu->actions()),
              (QStringList{"Neues Angebot, Rechnung, …", "Neuer Brief", "Aufträge importieren …", "Scanner …",
                           "Bilder optimieren"}));
    EXPECT_EQ(titles(clApp->mandantMenu->actions()), QStringList{"Mandanten bearbeiten …"});
    // Adds to what the menu shows, so the check for a single entry has to come before it.
    clApp->setNewFileIDItem();
    EXPECT_TRUE(titles(clApp->mandantMenu->actions()).contains("Neue Datei-ID …")) << "shown once a company has started";
    EXPECT_EQ(clApp->quitMenuItem->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(clApp->aboutMenuItem->text(), "Über Tavolin2 …");
    EXPECT_EQ(titles(menuNamed(clApp->menuBar, "Hilfe")->actions()).last(), "Über Tavolin2 …");
    // Titles must use the single character … and not three dots. The walk also reaches hidden
    // menus and entries, but not nested submenus.
    for (QAction* menu : clApp->menuBar->actions())
        for (QAction* item : menu->menu()->actions())
            EXPECT_FALSE(item->text().contains("...")) << item->text().toStdString();

    // The network menu appears between its neighbours, not at the end, and switching it off must
    // bring back the exact list from the start.
    clApp->showDiagnosticItems(true);
    EXPECT_EQ(titles(clApp->menuBar->actions()),
              (QStringList{"Datei", "Bearbeiten", "Funktionen", "Fenster", "Mandant", "Netzwerk", "Hilfe"}));
    EXPECT_EQ(titles(clApp->netzwerkMenu->actions()), QStringList{"Sync-Flags zurücksetzen …"});
    clApp->showDiagnosticItems(false);
    EXPECT_EQ(titles(clApp->menuBar->actions()),
              (QStringList{"Datei", "Bearbeiten", "Funktionen", "Fenster", "Mandant", "Hilfe"}));

    clApp->mainWindow->show();
    EXPECT_TRUE(saveShot(clApp->mainWindow->grab().toImage(), dataFolder(), "main.png"));
    // popup returns at once, where exec would wait in a loop of its own until someone closed the
    // menu.
    file->popup(clApp->mainWindow->geometry().topLeft());
    EXPECT_TRUE(saveShot(file->grab().toImage(), dataFolder(), "menu-datei.png"));
    file->hide();

    // Quitting closes the other windows; the menu window goes with the program.
    auto* other = new QWidget;
    other->show();
    // Called through the base class, as the shell sees it. False means nothing refused, although
    // the main window stays open on purpose.
    EXPECT_FALSE(static_cast<AppShell*>(clApp)->closeAllOwnWindows());
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(clApp->mainWindow->isVisible());
    // Closing only hid the window, so the test still owns it.
    delete other;
    clApp->mainWindow->hide();
}

TEST_F(Interface, HelpCommandsUseTheWorkspace)
{
    // The cast relies on the fixture having installed the fake workspace. Its list is cleared so
    // that the count below covers these two commands alone.
    auto& ws = static_cast<FakeWorkspace&>(workspace());
    ws.opened.clear();
    clApp->homepage();
    clApp->email();
    // Stops the test before the entries are indexed.
    ASSERT_EQ(ws.opened.size(), 2);
    EXPECT_EQ(ws.opened[0].scheme(), "https");
    EXPECT_EQ(ws.opened[1].toString(), "mailto:support@tavolin2.de");
    prompts.expectMessage();
    openDocumentation();  // no help folder in the build tree
    EXPECT_TRUE(prompts.shown.back().text.contains("Dokumentation"));
}
