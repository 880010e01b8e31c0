#include "core/app/ClApp.h"
#include "core/app/ClMainWindow.h"
#include "core/app/InitGlobals.h"
#include "core/messages/Protocol.h"
#include "core/settings/SaveUserDefaults.h"
#include "platform/LogindPowerMonitor.h"

#include <QLocale>

int main(int argc, char** argv)
{
    ClApp app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCoreApplication::setApplicationName(QStringLiteral("Tavolin2"));
    initGlobals();
    clApp->setSaveUserDefaults([] { return saveUserDefaults() == 0; });

    for (const char* name : {"All", "Listbox", "Main"})
        app.loadNib(QString::fromLatin1(name), &app);

    // Without a reachable power service the program runs on; only sleep handling is missing.
    auto* power = new LogindPowerMonitor(&app);
    if (!app.registerPower(power)) logError(QStringLiteral("IORegisterForSystemPower failed"));

    if (app.mainWindow) app.mainWindow->show();
    return app.exec();
}
