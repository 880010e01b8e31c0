/*
 * Drives ControllerTick::run against a manual clock and counts what the ticks set off: autosaves,
 * sync passes, reconnects, recounts and the expiry of the unlocked password. The fixture passes
 * the tick lambdas over saves, unsaved and writing, and installs CountingSync as the sync service.
 * Most limits are probed twice, at exactly the interval and one millisecond later, because the
 * tick acts only when more than the interval has passed.
 */
#include "core/access/PrefAccess.h"
#include "core/app/ControllerTick.h"
#include "core/state/Globals.h"
#include "core/state/SyncState.h"
#include "core/settings/SecData.h"
#include "core/neighbours/InertSyncServices.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "support/Fakes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
class CountingSync : public InertSyncServices {
public:
    int ready = 0, connects = 0, passes = 0, recounts = 0;
    int64_t blocks = 0, passMs = 0;
    ManualClock* clock = nullptr;
    int countReadyConnections() override { return ready; }
    void startConnection() override { ++connects; }
    void checkAnzChanged(bool) override { ++recounts; }
    int64_t sendSyncAll() override
    {
        ++passes;
        // Moving the shared clock inside the pass gives the pass a duration; the tick derives its
        // next pause from that.
        if (clock) clock->advanceMs(passMs);
        return blocks;
    }
};
} // namespace

class ControllerTickTest : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        setClock(&clock);
        sync.clock = &clock;
        setSyncServices(&sync);
        tavo.lockFd = 99;  // counts as held; the tick never closes it
    }
    void TearDown() override
    {
        setSyncServices(nullptr);
        GlobalsFixture::TearDown();
    }
    ControllerTick makeTick()
    {
        // The lambdas read the fixture's members when they are called, so a test can change
        // unsaved or writing between two ticks of the same object. The save returns false, as
        // Saver::saveAllFiles does when nothing failed.
        return ControllerTick(
            {[this](bool) { ++saves; return false; }, [this] { return unsaved; }, nullptr, [this] { return writing; }});
    }
    ManualClock clock{QDateTime(QDate(2026, 12, 19), QTime(10, 0))};
    CountingSync sync;
    int saves = 0;
    bool unsaved = true;
    bool writing = false;
};

TEST_F(ControllerTickTest, AutosaveEveryNMinutes)
{
    struct Case {
        const char* name;
        int64_t mode, minutes;
        bool master, lockHeld;
        // 4800 ticks of 250 ms are 20 minutes, so a 15-minute interval comes due once; the next
        // would be at 30. With 0 minutes every tick but the first saves: the first runs at the
        // moment the tick object was made, when no time has passed, hence 4800 - 1.
        int savesAfterTwentyMinutes;
    } cases[] = {
        {"off", 0, 15, false, true, 0},
        {"every 15 minutes", 1, 15, false, true, 1},
        {"every tick with 0 minutes", 1, 0, false, true, 4800 - 1},
        {"master never saves", 1, 15, true, true, 0},
        {"lock held elsewhere", 1, 15, false, false, 0},
    };
    for (const Case& c : cases) {
        prefs = Dict();
        prefSetLong(KEY("AutosaveAktiv"), c.mode);
        prefSetLong(KEY("AutosaveMinuten"), c.minutes);
        g.master = c.master;
        tavo.lockFd = c.lockHeld ? 99 : -1;
        saves = 0;
        ControllerTick tick = makeTick();
        for (int i = 0; i < 4800; ++i) {  // 20 minutes of ticks
            tick.run();
            clock.advanceMs(250);
        }
        EXPECT_EQ(saves, c.savesAfterTwentyMinutes) << c.name;
    }
    g.master = 0;
}

TEST_F(ControllerTickTest, AutosaveWaitsForTheRunningWriteThenSavesAtTheNextTick)
{
    prefSetLong(KEY("AutosaveAktiv"), 1);
    prefSetLong(KEY("AutosaveMinuten"), 15);
    ControllerTick tick = makeTick();
    writing = true;
    // The save falls due just after 15 minutes, so the ticks of the last minute all find it due
    // and have to hold it back.
    for (int i = 0; i < 4 * 60 * 16; ++i) {  // 16 minutes
        tick.run();
        clock.advanceMs(250);
    }
    EXPECT_EQ(saves, 0) << "never a second save while one writes";
    writing = false;
    tick.run();
    EXPECT_EQ(saves, 1) << "due since a minute: saved as soon as the write has ended";
}

TEST_F(ControllerTickTest, DailySaveAtTheClockTime)
{
    prefSetLong(KEY("AutosaveAktiv"), 2);
    // Seconds since midnight: 4 * 3600 + 15 * 60 = 15300.
    prefSetLong(KEY("AutosaveClock"), 15300);  // 04:15
    ControllerTick tick = makeTick();
    // The clock stands at 10:00, already past 04:15. Without a stamp the tick creates one and does
    // not save, so the first daily save comes on the next day.
    tick.run();
    EXPECT_EQ(saves, 0) << "not on the day the last-save stamp is created";
    EXPECT_TRUE(prefHas(KEY("LastAutosaveClock")));
    clock.setNow(QDateTime(QDate(2026, 12, 20), QTime(4, 14)));
    tick.run();
    EXPECT_EQ(saves, 0) << "before the clock time";
    clock.setNow(QDateTime(QDate(2026, 12, 20), QTime(4, 16)));
    tick.run();
    tick.run();
    EXPECT_EQ(saves, 1) << "once a day";
    // A tick that finds nothing unsaved must not use up the day's save, or the change made later
    // on the 21st would wait until the 22nd.
    unsaved = false;
    clock.setNow(QDateTime(QDate(2026, 12, 21), QTime(5, 0)));
    tick.run();
    EXPECT_EQ(saves, 1) << "nothing unsaved, nothing saved";
    unsaved = true;
    tick.run();
    EXPECT_EQ(saves, 2) << "the first tick with a change after the clock time";
}

TEST_F(ControllerTickTest, SyncPacing)
{
    struct Case {
        int64_t passMs, blocks, wantDelay;
    } cases[] = {{0, 0, 1000}, {20, 0, 1000}, {150, 0, 7500}, {200, 0, 10000}, {900, 0, 10000}, {150, 3, 10}};
    // The expected pause is 50 times the length of the pass, held between 1000 and 10000 ms: 150
    // gives 7500, 900 would give 45000 and is cut to 10000. The pass that sent 3 blocks gets 10 ms
    // instead of 7500.
    for (const Case& c : cases) EXPECT_EQ(ControllerTick::nextSyncDelay(c.passMs, c.blocks), c.wantDelay);

    unsaved = false;
    ControllerTick tick = makeTick();
    tick.run();
    EXPECT_EQ(sync.passes, 0) << "no ready connection";
    sync.ready = 1;
    sync.passMs = 150;
    tick.run();
    EXPECT_EQ(sync.passes, 1);
    EXPECT_EQ(syncState().nextSync_ms, 7500);
    // The pause counts from the end of the pass. Since its start 7650 ms have gone by here, so a
    // count from there would already begin the second pass.
    clock.advanceMs(7500);
    tick.run();
    EXPECT_EQ(sync.passes, 1) << "waits more than the pause";
    clock.advanceMs(1);
    tick.run();
    EXPECT_EQ(sync.passes, 2);
    setSyncNow(true);
    tick.run();
    EXPECT_EQ(sync.passes, 3) << "syncNow starts a pass at once";
}

TEST_F(ControllerTickTest, ClientsReconnectServersDoNot)
{
    unsaved = false;
    prefSetLong(KEY("ClientServer"), 1);
    ControllerTick tick = makeTick();
    for (int i = 0; i < 100; ++i) {
        tick.run();
        clock.advanceMs(1000);
    }
    EXPECT_EQ(sync.connects, 0) << "a server never connects from the tick";
    prefSetLong(KEY("ClientServer"), 2);
    tick.run();
    EXPECT_EQ(sync.connects, 1);
    // The test sets no SecNextSync; the interval it meets is 15 s.
    clock.advanceMs(15000);
    tick.run();
    EXPECT_EQ(sync.connects, 1) << "every SecNextSync seconds, not more often";
    clock.advanceMs(1);
    tick.run();
    EXPECT_EQ(sync.connects, 2);
    syncFlags.connectNow = true;
    tick.run();
    EXPECT_EQ(sync.connects, 3);
    setSleeping(true);
    // The flag is set again so that sleep has to win even over an explicit request.
    syncFlags.connectNow = true;
    tick.run();
    EXPECT_EQ(sync.connects, 3) << "no reconnects while asleep";
    setSleeping(false);
    syncFlags.connectNow = false;
}

TEST_F(ControllerTickTest, RecountEveryTenSecondsAndPasswordExpiry)
{
    unsaved = false;
    secData = Dict{{KEY("MasterPW"), Value("geheim")}};
    tavo.pwUnlocked = 1;
    tavo.pwUnlockTime_ms = msClock();
    ControllerTick tick = makeTick();
    // CheckPasswordMs is not set yet, so the limit is 0 and 250 ms already exceed it.
    clock.advanceMs(250);
    tick.run();
    EXPECT_EQ(sync.recounts, 1);
    EXPECT_EQ(tavo.pwUnlocked, 0) << "CheckPasswordMs 0 expires at the first tick after it was given";
    clock.advanceMs(10000);
    tick.run();
    EXPECT_EQ(sync.recounts, 1);
    clock.advanceMs(1);
    tick.run();
    EXPECT_EQ(sync.recounts, 2);
    secData.set(KEY("CheckPasswordMs"), Value::int64(60000));
    tavo.pwUnlocked = 1;
    tavo.pwUnlockTime_ms = msClock();
    clock.advanceMs(60000);
    tick.run();
    EXPECT_EQ(tavo.pwUnlocked, 1);
    clock.advanceMs(1);
    tick.run();
    EXPECT_EQ(tavo.pwUnlocked, 0);
    secData = Dict();
}

TEST_F(ControllerTickTest, SyncLogNamesEveryClientWithItsLastSync)
{
    unsaved = false;
    useDataFolder(dataFolder());
    g.protocol = 1;
    sync.ready = 1;
    // The pair 4/1 in the expected line is Unsync and AnzUnsyncTO2. AnzUnsyncTO holds 3, so mixing
    // up the two similar keys would show.
    Dict client{{KEY("ClientNo"), Value::int64(2)},     {KEY("ClientName"), Value("Kasse")},
                {KEY("Online"), Value::int64(2)},       {KEY("Unsync"), Value::int64(4)},
                {KEY("AnzUnsyncTO"), Value::int64(3)},  {KEY("AnzUnsyncTO2"), Value::int64(1)},
                {KEY("LastSyncTime"), Value(dateOfDateTime(QDateTime(QDate(2026, 12, 18), QTime(17, 5, 9))))}};
    prefSetObject(KEY("ClientsArray"), Value(Array{Value(client), Value(Dict{{KEY("ClientNo"), Value::int64(3)}})}));
    makeTick().run();
    QFile f(dataFolder() + "Protokoll.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("2 Kasse Verbunden (4/1 Letzter Sync: 18.12.26 17:05:09)")) << text.toStdString();
    EXPECT_TRUE(text.contains("3  (0/0 Letzter Sync: )")) << "a client never synced";
}
