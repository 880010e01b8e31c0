/*
 * Wires the program once per test process and lets tests find menus and items by their exact title
 * and trigger them. The base fixture is set up before the wiring and torn down last. While a test
 * runs, the print panels are ones that decline and count, so printing ends without a real panel.
 */
#pragma once
#include "app/widgets/ProgramWiring.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClMainWindow.h"
#include "forms/widgets/PrintPanels.h"
#include "support/ProgramStartFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

// The program wired as it runs, on a company started in a home of the test's own.
class ProgramFixture : public ProgramStartFixture {
protected:
    void SetUp() override
    {
        ProgramStartFixture::SetUp();
        static bool installed = false;
        // The flag is static because the wiring outlives a single test: a second test in the same
        // process must not install it again.
        if (!installed) installProgram(*clApp);
        installed = true;
        setPrintPanels(&panels);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != static_cast<QWidget*>(clApp->mainWindow.data())) w->hide();
        setPrintPanels(nullptr);
        ProgramStartFixture::TearDown();
    }
    static QMenu* menuNamed(const QString& title)
    {
        for (QAction* a : clApp->menuBar->actions())
            if (a->menu() && a->menu()->title() == title) return a->menu();
        return nullptr;
    }
    static QAction* itemNamed(QMenu* menu, const QString& title)
    {
        if (!menu) return nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == title) return a;
        return nullptr;
    }
    // Opens the menu as the user does (its items are refreshed then) and chooses the item.
    static void choose(QMenu* menu, QAction* item)
    {
        emit menu->aboutToShow();
        // The item must not be null, although itemNamed returns null when no title matches; a
        // disabled item ignores the trigger.
        item->trigger();
        QApplication::processEvents();
    }

    struct DecliningPanels : PrintPanels {
        bool print(QPrinter&, QWidget*) override
        {
            ++prints;
            return false;
        }
        bool pageSetup(QPrinter&, QWidget*) override
        {
            ++pageSetups;
            return false;
        }
        int pageSetups = 0, prints = 0;
    } panels;
};
