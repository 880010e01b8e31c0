/*
 * Checks the values that initialising the globals leaves behind, and how the power callback
 * answers. The callback weighs a sleep request against the time of the last sync and keeps the
 * sleeping flag in the sync state.
 */
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/state/SyncState.h"
#include "core/app/InitGlobals.h"
#include "core/app/Power.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "platform/PowerMonitor.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

class App : public GlobalsFixture {};

TEST_F(App, InitGlobalsFillsTheState)
{
    EXPECT_EQ(g.progVersion, 0x1A050000);
    EXPECT_EQ(g.dataVersion, 0x1A000000);
    EXPECT_EQ(g.progName, "Tavolin2");
    EXPECT_EQ(g.bonjourType, "_tavolin2._tcp.");
    EXPECT_EQ(g.versionLine, "Tavolin2 26.5   2026-05-08");
    EXPECT_EQ(g.listSeparator, ",");
    EXPECT_EQ(syncState().maxBlocks, 1000);
    EXPECT_EQ(syncState().nextSync_ms, 2000);
    EXPECT_EQ(g.decimalSeparator, ",");
    EXPECT_EQ(g.paperHeight, 842.0);
    EXPECT_EQ(companyState().timerOn, 0);
    EXPECT_EQ(companyState().lastSave, 0);
    EXPECT_TRUE(companyState().dataPath.isEmpty());
    EXPECT_LE(syncState().syncId, 0x7FFFFFFF);
}

TEST_F(App, PowerRefusesSleepForFiveMinutesAfterSync)
{
    ManualClock clock;
    // Installed before now is read, so the cases and the callback count from the same clock.
    setClock(&clock);
    int64_t now = nowLocalSeconds();
    struct Case {
        int64_t lastSync;
        bool allow;
    } cases[] = {{0, true}, {now - 299, false}, {now - 300, false}, {now - 301, true}};
    // 300 seconds after a sync sleep is still refused, at 301 it is allowed; 0 as the last sync
    // allows it too.
    for (const Case& c : cases) {
        setLastSyncActivity(c.lastSync);
        EXPECT_EQ(powerCallback(PowerMonitor::CanSystemSleep), c.allow) << now - c.lastSync;
    }
    powerCallback(PowerMonitor::SystemWillSleep);
    EXPECT_EQ(syncState().sleeping, 1);
    powerCallback(PowerMonitor::SystemHasPoweredOn);
    EXPECT_EQ(syncState().sleeping, 0);
}

