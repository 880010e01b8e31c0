/*
 * Builds the synchronisation objects once, as function-local statics, wires them together and
 * registers the services. The order of the statics matters: each later object refers to earlier
 * ones and is destroyed before them. A repeated call returns the same services, so listenOn and
 * the key passed to the site count only the first time, while the menu note is replaced each time.
 */
#include "sync/services/InstallSync.h"

#include "core/shell/AppShell.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "core/state/SyncState.h"
#include "sync/discovery/AvahiDiscovery.h"
#include "sync/discovery/ClBonjour.h"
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
    static AvahiDiscovery discovery([](const QString& line) { logMessage(line); }, [](const QString& line) { logInfo(line); });
    static ClBonjour bonjour(host, discovery, g.bonjourType.isEmpty() ? QStringLiteral("_tavolin2._tcp.") : g.bonjourType);
    static bool listsAdded = false;
    // The site outlives this call, so a second call without this guard would register every list
    // twice.
    if (!listsAdded) {
        listsAdded = true;
        addProgramLists(site);
        bonjour.setConnectNow([] { syncFlags.connectNow = true; });
        bonjour.setPeersChanged([](const Array& peers) { syncState().bonjourServers = peers; });
    }
    services.setBonjour(&bonjour);
    services.setMayPass([] { return companyState().timerOn && !appShell().timebarActive() && !syncState().sleeping; });
    services.setMenuNote(std::move(menuNote));
    setSyncServices(&services);
    return services;
}
