#include "core/app/ClTavo.h"

#include "core/app/ClApp.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"

ClTavo* ClTavo::adr4c()
{
    static ClTavo* controller = new ClTavo;
    return controller;
}

void ClTavo::awakeFromNib()
{
    if (awake_) return;
    awake_ = true;
    logMessage(QStringLiteral("ClTavo awakeFromNib"));
}

void ClTavo::timer() {}

int ClTavo::applicationShouldTerminate()
{
    return clApp ? clApp->applicationShouldTerminate() : 1;
}

void ClTavo::clearSyncFlags()
{
    if (askBox(QStringLiteral("Alle Sync-Flags für nicht vollständig synchronisierte Datensätze zurücksetzen?"),
               QStringLiteral("Nein"), QString(), QStringLiteral("Ja"))
        == 2)
        syncServices().clearSyncFlags();
}

void ClTavo::quit()
{
    if (applicationShouldTerminate() == 1 && clApp) clApp->quit();
}
