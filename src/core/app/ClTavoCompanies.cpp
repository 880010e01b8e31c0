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
#include "core/state/CompanyState.h"

void ClTavo::fillMandantMenu(bool log) { ::fillMandantMenu(log); }

void ClTavo::changeMandant(int64_t link)
{
    if (mandantIndexForLink(link) < 0) return;
    if (g.master
        && askBox(QStringLiteral("Daten des aktuellen Mandanten sichern?"), QStringLiteral("Nicht sichern"), QString(),
                  QStringLiteral("Sichern"))
               == BoxAnswer::First)
        companyState().readOnly = 1;
    // Saves unless told not to; gives the lock back only once the save succeeded.
    const int answer = applicationShouldTerminate();
    const bool dropped = companyState().readOnly != 0;
    // The next start must not take the dropped changes for a refused start.
    companyState().readOnly = 0;
    if (answer != 1) return;
    // The company list is the machine's, not the company's: it is kept even
    // when the company's changes were dropped.
    if (dropped && saveUserDefaults_) saveUserDefaults_();
    logInfo(QStringLiteral("--------------------------------- Change Mandant ----------------------------"));
    setMandant(mandantIndexForLink(link));
}

void ClTavo::setMandant(int index)
{
    CompanyState& company = companyState();
    if (index < 0 || index >= company.mandantArray.size()) return;
    saver_.waitForWrite();
    company.timerOn = 0;
    appShell().closeAllOwnWindows();
    // The stores build their Link indexes anew when the modules are set up.
    company.mandantLink = dicLong(company.mandantArray.at(index).toDict(), KEY("Link"));
    company.noWrite = 0;
    iniTavoForMandant(index);
}

void ClTavo::mandantAnpassen() { appCommands().run(QStringLiteral("mandantAnpassen")); }
