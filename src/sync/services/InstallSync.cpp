#include "sync/services/InstallSync.h"

#include "core/shell/AppShell.h"
#include "core/state/CompanyState.h"
#include "core/state/SyncState.h"
#include "sync/services/ProgramLists.h"
#include "sync/services/RealSyncServices.h"
#include "sync/site/ProgramHost.h"
#include "sync/site/SyncKey.h"
#include "sync/site/SyncSite.h"

RealSyncServices& installSync(std::function<void(const QString&)> menuNote, QHostAddress listenOn)
{
    static ProgramHost host;
    static SyncSite site(host, companySyncKey(), syncIv());
    static RealSyncServices services(host, site, listenOn);
    static bool listsAdded = false;
    if (!listsAdded) {
        listsAdded = true;
        addProgramLists(site);
    }
    services.setMayPass([] { return companyState().timerOn && !appShell().timebarActive() && !syncState().sleeping; });
    services.setMenuNote(std::move(menuNote));
    setSyncServices(&services);
    return services;
}
