/*
 * Loads the interface parts into the shared application object, then checks the windows, menu
 * texts and quitting, and finally the help commands. Both tests work through the global clApp, and
 * the second swaps real browser and mail calls for a recording workspace.
 */
#include "core/app/ClApp.h"
#include "core/app/ClMainWindow.h"
#include "core/app/Globals.h"
#include "core/messages/ClErrorWindow.h"
#include "core/messages/ClTimebarWindow.h"
#include "support/Fakes.h"

#include <QAction>
#include <QMenuBar>
#include <gtest/gtest.h>

class Interface : public GlobalsFixture {};

TEST_F(Interface, SharedWindowsAndMainMenu)
{
    // clApp is also passed as the owner, and its window and menu pointers are checked only after
    // all three parts are loaded.
    for (const char* name : {"All", "Listbox", "Main"}) clApp->loadNib(name, clApp);
    ASSERT_TRUE(clApp->ErrorWin);
    ASSERT_TRUE(clApp->timebar);
    ASSERT_TRUE(clApp->mainWindow);
    EXPECT_TRUE(clApp->isInit);
    EXPECT_EQ(clApp->aboutMenuItem->text(), "Über Tavolin2...");
    EXPECT_EQ(clApp->hideMenuItem->text(), "Tavolin2 ausblenden");
    EXPECT_EQ(clApp->quitMenuItem->text(), "Tavolin2 beenden");
    EXPECT_FALSE(clApp->clearSyncMenuItem->isVisible()) << "only with the Master switch";
    QStringList menus;
    for (QAction* a : clApp->menuBar->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Tavolin2", "Ablage", "Netzwerk", "Hilfe"}));

    clApp->mainWindow->show();
    QImage shot = clApp->mainWindow->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    shot.save("/tmp/tavolin2-main.png");

    // Quitting from the menu closes the other windows and quits the program.
    auto* other = new QWidget;
    other->show();
    EXPECT_EQ(clApp->applicationShouldTerminate(), 1);
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(clApp->mainWindow->isVisible()) << "the menu window goes with the program";
    delete other;
    clApp->mainWindow->hide();
}

TEST_F(Interface, HelpCommandsUseTheWorkspace)
{
    // The cast holds only while the fixture has its fake workspace installed.
    auto& ws = static_cast<FakeWorkspace&>(workspace());
    ws.opened.clear();
    clApp->homepage();
    clApp->email();
    // An ASSERT, since the entries are indexed right after.
    ASSERT_EQ(ws.opened.size(), 2);
    EXPECT_EQ(ws.opened[0].scheme(), "https");
    EXPECT_EQ(ws.opened[1].toString(), "mailto:support@tavolin2.de");
    // Announced before the call, as the box appears while openDocumentation runs.
    prompts.expectMessage();
    openDocumentation();  // no help folder in the build tree
    EXPECT_TRUE(prompts.shown.back().text.contains("Dokumentation"));
}
