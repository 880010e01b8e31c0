#include "core/state/Globals.h"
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
    EXPECT_EQ(g.maxBlocks, 1000);
    EXPECT_EQ(g.nextSync_ms, 2000);
    EXPECT_EQ(g.decimalSeparator, ",");
    EXPECT_EQ(g.paperHeight, 842.0);
    EXPECT_EQ(g.timerOn, 0);
    EXPECT_EQ(g.lastSave, 0);
    EXPECT_TRUE(g.dataPath.isEmpty());
    EXPECT_LE(g.syncId, 0x7FFFFFFF);
}

TEST_F(App, PowerRefusesSleepForFiveMinutesAfterSync)
{
    ManualClock clock;
    setClock(&clock);
    int64_t now = nowLocalSeconds();
    struct Case {
        int64_t lastSync;
        bool allow;
    } cases[] = {{0, true}, {now - 299, false}, {now - 300, false}, {now - 301, true}};
    for (const Case& c : cases) {
        g.lastSyncActivity = c.lastSync;
        EXPECT_EQ(powerCallback(PowerMonitor::CanSystemSleep), c.allow) << now - c.lastSync;
    }
    powerCallback(PowerMonitor::SystemWillSleep);
    EXPECT_EQ(g.sleeping, 1);
    powerCallback(PowerMonitor::SystemHasPoweredOn);
    EXPECT_EQ(g.sleeping, 0);
}

