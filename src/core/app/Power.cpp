/*
 * Answers the power monitor's messages: a sleep request is weighed against the last sync activity,
 * and the sync services stop before sleep and start again after waking.
 */
#include "core/app/Power.h"

#include "core/state/SyncState.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "platform/PowerMonitor.h"

bool powerCallback(uint32_t messageType)
{
    SyncState& sync = syncState();
    switch (messageType) {
    case PowerMonitor::CanSystemSleep: {
        // The wait must be fully over: 300 s after the last activity d is 0 and sleep is refused,
        // at 301 s d is 1 and it is allowed.
        int64_t d = nowLocalSeconds() - sync.lastSyncActivity - 300;
        if (d < 1) {
            logMessage(fmt(QStringLiteral("CanSystemSleep? > Deny Sleep diff=%lld"), d));
            return false;
        }
        logMessage(fmt(QStringLiteral("CanSystemSleep? > Allow Sleep diff=%lld"), d));
        return true;
    }
    case PowerMonitor::SystemWillSleep:
        // Set before the services stop, so code running during those calls already sees it.
        sync.sleeping = 1;
        logMessage(QStringLiteral("SystemWillSleep"));
        syncServices().stopConnection();
        syncServices().stopBonjourServer();
        return true;  // the monitor waits 2 s before it lets the machine sleep
    case PowerMonitor::SystemHasPoweredOn:
        logMessage(QStringLiteral("SystemHasPoweredOn"));
        sync.sleeping = 0;
        syncServices().startConnection();
        syncServices().startBonjourServer();
        return true;
    default:
        return true;
    }
}
