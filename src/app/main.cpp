#include "app/widgets/ProgramWiring.h"
#include "core/app/AllocatorOptions.h"
#include "core/app/ClTavo.h"
#include "core/app/InitGlobals.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/settings/SaveUserDefaults.h"
#include "core/update/ClDownload.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClMainWindow.h"
#include "platform/LogindPowerMonitor.h"
#include "platform/widgets/QtPrompter.h"

#include <QFileInfo>
#include <QTimer>

int main(int argc, char** argv)
{
    // Without TZ the C library looks at /etc/localtime again at every local
    // time it works out (microseconds each, several per changed record);
    // naming the same file reads it once.
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
    setAllocatorOptions();
    // German from here on, whatever the system's language, and the icons of a theme (ClApp).
    ClApp app(argc, argv);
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

    installProgram(app);
    // The update check's network access; the tests put in their own.
    ClDownload download;
    setFeedDownload(&download);

    // Without a reachable power service the program runs on; only sleep handling is missing.
    auto* power = new LogindPowerMonitor(&app);
    if (!app.registerPower(power)) logError(QStringLiteral("IORegisterForSystemPower failed"));

    ClTavo::adr4c()->iniTavoForMandant(-1);
    int code = 0;
    if (!ended) {
        // Shutdown, logout and Ctrl+C quit through the controller, which saves.
        ClTavo::adr4c()->listenForTerminationSignals(&app);
        // The session may end right after: the files are written before this returns.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, ClTavo::adr4c(), [] {
            ClTavo::adr4c()->saver().waitForWrite();
            if (ClTavo::adr4c()->anythingUnsaved()) ClTavo::adr4c()->saveAllFiles(false);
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
    ClTavo::adr4c()->saver().waitForWrite();  // never end in the middle of a write
    setFeedDownload(nullptr);
    uninstallProgram();
    setPrompter(nullptr);
    return code;
}
