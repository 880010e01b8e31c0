// The controller's part in client companies: the company menu and the switch.
#include "core/app/ClTavo.h"

#include "core/access/RecordAccess.h"
#include "core/company/CompanyList.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/settings/MandantList.h"
#include "core/shell/AppCommands.h"
#include "core/shell/AppShell.h"
#include "core/state/Globals.h"

void ClTavo::fillMandantMenu(bool log) { ::fillMandantMenu(log); }

void ClTavo::changeMandant(int64_t link)
{
    if (mandantIndexForLink(link) < 0) return;
    if (g.master
        && askBox(QStringLiteral("Daten des aktuellen Mandanten sichern?"), QStringLiteral("Nicht sichern"), QString(),
                  QStringLiteral("Sichern"))
               == BoxAnswer::First)
        g.readOnly = 1;
    // Saves unless told not to; gives the lock back only once the save succeeded.
    const int answer = applicationShouldTerminate();
    const bool dropped = g.readOnly != 0;
    // The next start must not take the dropped changes for a refused start.
    g.readOnly = 0;
    if (answer != 1) return;
    // The company list is the machine's, not the company's: it is kept even
    // when the company's changes were dropped.
    if (dropped && saveUserDefaults_) saveUserDefaults_();
    logInfo(QStringLiteral("--------------------------------- Change Mandant ----------------------------"));
    setMandant(mandantIndexForLink(link));
}

void ClTavo::setMandant(int index)
{
    if (index < 0 || index >= g.mandantArray.size()) return;
    saver_.waitForWrite();
    g.timerOn = 0;
    appShell().closeAllOwnWindows();
    // The stores build their Link indexes anew when the modules are set up.
    g.mandantLink = dicLong(g.mandantArray.at(index).toDict(), KEY("Link"));
    g.noWrite = 0;
    iniTavoForMandant(index);
}

void ClTavo::mandantAnpassen() { appCommands().run(QStringLiteral("mandantAnpassen")); }
