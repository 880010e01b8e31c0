#include "bookkeeping/file/InstallBookkeeping.h"
#include "contacts/module/InstallContacts.h"
#include "contacts/widgets/InstallContactsWindows.h"
#include "core/app/ClTavo.h"
#include "core/app/InitGlobals.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/settings/SaveUserDefaults.h"
#include "core/shell/AppShell.h"
#include "core/shell/MessageWindow.h"
#include "core/shell/ModuleWindows.h"
#include "core/shell/ProgressWindow.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClErrorWindow.h"
#include "core/widgets/ClMainWindow.h"
#include "core/widgets/ClTimebarWindow.h"
#include "core/widgets/WindowRegistry.h"
#include "forms/widgets/PrintSettings.h"
#include "platform/LogindPowerMonitor.h"
#include "platform/TerminationSignals.h"
#include "platform/widgets/QtPrompter.h"
#include "sync/services/InstallSync.h"
#include "sync/services/RealSyncServices.h"
#include "sync/widgets/NetworkMenuNote.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QLocale>
#include <QTimer>

int main(int argc, char** argv)
{
    // Without TZ the C library looks at /etc/localtime again at every local
    // time it works out (microseconds each, several per changed record);
    // naming the same file reads it once.
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
    ClApp app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCoreApplication::setApplicationName(QStringLiteral("Tavolin2"));
    QtPrompter prompts;
    setPrompter(&prompts);
    initGlobals();
    ClTavo::adr4c()->setSaveUserDefaults([] { return saveUserDefaults() == 0; });
    // Ending without saving may come before the event loop runs (during the company start).
    bool ended = false;
    setEndProgramWithoutSaving([&] {
        ended = true;
        app.exit(0);
    });

    for (const char* name : {"All", "Listbox", "Main"})
        app.loadNib(QString::fromLatin1(name), &app);
    installContacts(ClTavo::adr4c()->modules());
    installBookkeeping(ClTavo::adr4c()->modules());
    installContactsWindows();
    RealSyncServices& sync = installSync([&app](const QString& note) { showNetworkMenuNote(app.netzwerkMenu, note); });
    // The paper of every printed form is chosen in the file menu, before quitting.
    if (app.menuBar)
        for (QAction* item : app.menuBar->actions())
            if (QMenu* file = item->menu(); file && item->text() == QStringLiteral("Datei")) {
                QAction* before = app.quitMenuItem;
                for (QAction* a : file->actions())
                    if (a->text() == QStringLiteral("Beenden ohne Speichern")) before = a;
                auto* setup = new QAction(QStringLiteral("Papierformat …"), file);
                QObject::connect(setup, &QAction::triggered, &app, [&app] { runPageSetup(app.mainWindow); });
                file->insertAction(before, setup);
                file->insertSeparator(before);
            }
    // The core reaches the windows only through these.
    setAppShell(&app);
    setProgressWindow(app.timebar);
    setMessageWindow(app.ErrorWin);
    setModuleWindows(&windowRegistry());

    // Without a reachable power service the program runs on; only sleep handling is missing.
    auto* power = new LogindPowerMonitor(&app);
    if (!app.registerPower(power)) logError(QStringLiteral("IORegisterForSystemPower failed"));

    ClTavo::adr4c()->iniTavoForMandant(-1);
    int code = 0;
    if (!ended) {
        // Shutdown, logout and Ctrl+C quit through the controller, which saves.
        auto* termination = new TerminationSignals(&app);
        QObject::connect(termination, &TerminationSignals::terminationRequested, ClTavo::adr4c(), &ClTavo::quit);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, ClTavo::adr4c(), [] {
            if (ClTavo::adr4c()->anythingUnsaved()) ClTavo::adr4c()->saveAll();
        });
        if (app.mainWindow) app.mainWindow->show();
        // Files named on the command line (the desktop opens files so) go to the text editor.
        const QStringList files = app.arguments().mid(1);
        QTimer::singleShot(0, ClTavo::adr4c(), [files] {
            for (const QString& f : files)
                if (QFileInfo(f).isFile()) ClTavo::adr4c()->applicationOpenFile(QFileInfo(f).absoluteFilePath());
        });
        code = app.exec();
    }
    sync.shutdown();
    setSyncServices(nullptr);
    // The windows go with the application object; nothing reaches them after this.
    setProgressWindow(nullptr);
    setMessageWindow(nullptr);
    setModuleWindows(nullptr);
    setAppShell(nullptr);
    setPrompter(nullptr);
    return code;
}
