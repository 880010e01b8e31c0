#include "app/widgets/ProgramFixture.h"
#include "documents/widgets/FormularWindows.h"
#include "core/company/LockFile.h"
#include "core/company/MasterPassword.h"
#include "core/access/RecordAccess.h"
#include "core/settings/SecData.h"
#include "framework/widgets/ClDialog.h"
#include "framework/widgets/ClListbox.h"
#include "core/shell/AppCommands.h"
#include "core/shell/ModuleWindows.h"
#include "core/widgets/ClErrorWindow.h"
#include "core/widgets/WindowRegistry.h"
#include "support/Shots.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QFileInfo>
#include <QTimer>
#include "core/app/Resources.h"
#include "core/state/CompanyState.h"
#include <functional>
#include "documents/widgets/ClScanner.h"

#include <gtest/gtest.h>

class AppMenu : public ProgramFixture {};

// Every item of the application menu that can be chosen, chosen once: module
// windows open, commands run, and each box or panel one of them shows is
// answered here. An item that is not in the table fails the test, so a new
// command is walked as soon as it is enabled.
TEST_F(AppMenu, EveryEnabledItemOpensItsWindowOrRunsItsCommand)
{
    start();
    ASSERT_EQ(ended, 0);
    const QString firstCompany = companyState().dataPath;
    using Answer = std::function<void()>;
    const bool documentation = QFileInfo(resourceFolder() + "Dokumentation/Dokumentation.html").size() > 0;
    QHash<QString, Answer> answers = {
        {"Neuer Text", [] {}},  // an empty editor, closed unchanged by the quit below
        {"Text öffnen …", [this] { prompts.cancelPanel(); }},
        {"Speichern", [] {}},
        {"Speichern unter …", [this] { prompts.cancelPanel(); }},
        {"Fensterpositionen speichern", [] {}},
        {"Fensterpositionen vergessen", [] {}},
        {"Papierformat …", [] {}},
        {"Bilder optimieren", [] {}},
        {"Personen", [] {}},
        {"Artikel", [] {}},
        {"Fakturierung", [] {}},
        {"Buchungen", [] {}},
        {"Automatische Buchungen", [] {}},
        {"Konten", [] {}},
        {"AfA", [] {}},
        {"Performance", [] {}},  // no securities account: an empty view
        {"Assets", [] {}},
        {"Composition", [] {}},
        {"Kontengruppen/Gewinn", [] {}},
        {"Meldungen", [] { QTimer::singleShot(0, [] { EXPECT_TRUE(clApp->ErrorWin->isVisible()); }); }},
        {"Neues Angebot, Rechnung, …", [] {}},  // a document of the start kind in its window
        {"Neuer Brief", [] {}},
        // An installation without an import variant: a message asks for one.
        {"Aufträge importieren …", [this] { prompts.expectMessage(); }},
        {"Scanner …", [] { QTimer::singleShot(0, [] { EXPECT_TRUE(scannerWindow()->isVisible()); }); }},
        // With a document window open it comes to the front, else a message says there is none.
        {"Formular nach vorne",
         [this] {
             if (formularWindows().frontDocument() < 0) prompts.expectMessage();
         }},
        {"Standard", [] {}},  // the current company: saved and started again
        {"Mandanten bearbeiten …",
         [this] { prompts.inDialog("ClMandantBox", [](QObject* w) { qobject_cast<ClListbox*>(w)->cancel(); }); }},
        {"Einstellungen …",
         [this] { prompts.inDialog("ClTavoPrefs", [](QObject* w) { qobject_cast<ClDialog*>(w)->cancel(); }); }},
        {"Neue Datei-ID …", [this] { prompts.answer("Abbrechen"); }},
        {"Homepage", [] {}},
        {"E-Mail an den Support", [] {}},
        {"Daten an den Support senden …", [this] { prompts.expectMessage(); }},
        {"Über Tavolin2 …", [] { QTimer::singleShot(0, [] { EXPECT_TRUE(clApp->InfoWin->isVisible()); }); }},
    };
    // Without the installation's help pages (a build) there is nothing to open.
    if (documentation) answers.insert("Dokumentation", [] {});
    // Quitting ends the walk; quitting without saving would end the company.
    const QStringList last = {"Beenden", "Beenden ohne Speichern"};

    QStringList walked, disabled;
    for (QAction* top : clApp->menuBar->actions()) {
        QMenu* menu = top->menu();
        if (!menu || !top->isVisible()) continue;
        emit menu->aboutToShow();
        QList<QPointer<QAction>> items;  // a switch rebuilds the company menu
        for (QAction* a : menu->actions()) items << a;
        for (QAction* item : items) {
            emit menu->aboutToShow();  // as the user opens the menu for each item
            if (!item || item->isSeparator() || !item->isVisible() || last.contains(item->text())) continue;
            if (!item->isEnabled()) {
                disabled << item->text();
                continue;
            }
            const QString title = item->text();  // a company item goes with the switch
            ASSERT_TRUE(answers.contains(title)) << "not walked yet: " << title.toStdString();
            answers.value(title)();
            choose(menu, item);
            EXPECT_TRUE(prompts.done()) << title.toStdString();
            EXPECT_EQ(ended, 0) << title.toStdString();
            walked << title;
        }
    }
    EXPECT_EQ(walked.size(), answers.size()) << walked.join(", ").toStdString();
    EXPECT_EQ(companyState().dataPath, firstCompany);
    EXPECT_TRUE(windowRegistry().window("Personen")->isVisible());
    EXPECT_TRUE(windowRegistry().window("Artikel")->isVisible());
    EXPECT_TRUE(windowRegistry().window("Fakturierung")->isVisible());
    EXPECT_TRUE(windowRegistry().window("Buchungen")->isVisible());
    EXPECT_TRUE(windowRegistry().window("Profit")->isVisible());
    EXPECT_EQ(panels.pageSetups, 1);
    // What no module provides yet is in the menu, disabled.
    for (const char* pending : {"Nach Updates suchen …", "Änderungen"})
        EXPECT_TRUE(disabled.contains(pending)) << pending;
    EXPECT_EQ(disabled.contains("Dokumentation"), !documentation);

    clApp->mainWindow->show();
    QTemporaryDir shots;
    EXPECT_TRUE(saveShot(clApp->mainWindow->grab().toImage(), shots.path(), "main-window.png"));
    QMenu* windows = menuNamed("Fenster");
    windows->popup(clApp->mainWindow->geometry().topLeft());
    EXPECT_TRUE(saveShot(windows->grab().toImage(), shots.path(), "menu-fenster.png"));
    windows->hide();

    QAction* quit = itemNamed(menuNamed("Datei"), "Beenden");
    ASSERT_TRUE(quit);
    choose(menuNamed("Datei"), quit);
    EXPECT_EQ(tavo.lockFd, -1) << "quit saves and gives the lock back";
    const int fd = takeLockFile(firstCompany);
    EXPECT_GE(fd, 0);
    releaseLockFile(fd);
}

TEST_F(AppMenu, BookkeepingWindowsAskForThePasswordWhereTheSettingsSaySo)
{
    start();
    QWidget* journal = windowRegistry().window("Buchungen");
    ASSERT_NE(journal, nullptr) << "the company start built the bookings window";
    dicSetString(secData, KEY("MasterPW"), storedMasterPassword("geheim"));
    dicSetBool(secData, KEY("BuchOnlyWithPW"), true);
    // Given for a minute: a controller tick between two openings does not ask again.
    dicSetLong(secData, KEY("CheckPasswordMs"), 60000);
    tavo.pwUnlocked = 0;
    QMenu* windows = menuNamed("Fenster");
    QAction* item = itemNamed(windows, "Buchungen");
    emit windows->aboutToShow();
    ASSERT_TRUE(item->isEnabled()) << "the window exists now";

    prompts.enterPassword(QStringLiteral("falsch"));
    prompts.expectMessage();  // the wrong password
    prompts.expectMessage();  // the window stays closed
    choose(windows, item);
    EXPECT_FALSE(journal->isVisible());
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Dieses Fenster kann nur mit Passwort geöffnet werden"));

    prompts.enterPassword(QStringLiteral("geheim"));
    choose(windows, item);
    EXPECT_TRUE(journal->isVisible());
    journal->hide();
    // Given a moment ago: no second question.
    choose(windows, item);
    EXPECT_TRUE(journal->isVisible());
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}
