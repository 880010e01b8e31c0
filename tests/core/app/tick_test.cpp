/*
 * Checks how often the periodic tick may run and what one run does: counting, noticing a new day,
 * warning about unsaved data and reading the diagnostic switches. TickGate is tested alone with
 * explicit times. The other tests share a fixture that installs a manual clock, a message window
 * and a shell, and puts the tick back to a known start. Each of them prepares global state, moves
 * the clock, runs the tick and then reads the globals, the message lines or the protocol file.
 */
#include "core/app/AppTick.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/app/TickGate.h"
#include "core/messages/Protocol.h"
#include "core/modules/ChangeFlags.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/shell/AppShell.h"
#include "core/shell/MessageWindow.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "support/Fakes.h"

#include <QFile>
#include <gtest/gtest.h>

// Slots are 250 ms long, and the gate must keep their phase instead of measuring from the last
// pass. In "late, then in phase" 300 passes 50 ms late, yet 500 must pass although only 200 ms
// have gone by. After a block the missed slots are not made up: 2000 passes, 2010 and 2020 do not.
TEST(TickGate, FourTicksASecond)
{
    struct Case {
        const char* name;
        std::vector<int64_t> times;
        std::vector<bool> pass;
    } cases[] = {
        {"exact", {0, 250, 500, 750, 1000}, {true, true, true, true, true}},
        {"a little early", {0, 249, 498, 747, 996}, {true, true, true, true, true}},
        {"late, then in phase", {0, 300, 500, 750}, {true, true, true, true}},
        {"burst after a block", {0, 2000, 2010, 2020, 2250}, {true, true, false, false, true}},
        {"twice a slot", {0, 100, 250, 260, 500}, {true, false, true, false, true}},
    };
    for (const Case& c : cases) {
        TickGate gate;
        for (size_t i = 0; i < c.times.size(); ++i)
            EXPECT_EQ(gate.pass(10'000 + c.times[i]), c.pass[i]) << c.name << " at " << c.times[i];
    }
}

namespace {
class LinesWindow : public MessageWindow {
public:
    void appendLine(const QString& text, const QColor&) override { lines << text; }
    void bringToFront() override {}
    QString plainText() const { return lines.join('\n'); }
    QStringList lines;
};

// The windows as the tick asks them whether the time bar runs its loop.
class TimebarShell : public InertAppShell {
public:
    bool timebarActive() const override { return pumping; }
    bool pumping = false;
};
} // namespace

class Tick : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        AppTick& t = appTick();
        t.gate.reset();
        // The first tick that does its work brings the counter to 0, so -1 afterwards means the
        // tick returned early.
        t.counter = -1;
        t.lastDay = 0;
        t.welcomeDone = true;
        setMessageWindow(&messages);
        setAppShell(&shell);
        setClock(&clock);
        useDataFolder(dataFolder());
        g.protocol = 1;
    }
    void TearDown() override
    {
        // The window and the shell are members of this fixture, so the global pointers to them
        // must be cleared before they are destroyed.
        setMessageWindow(nullptr);
        setAppShell(nullptr);
        GlobalsFixture::TearDown();
    }
    void tick(int64_t advanceMs = 250)
    {
        clock.advanceMs(advanceMs);
        appTick().run();
    }
    QString protocolText()
    {
        QFile f(dataFolder() + "Protokoll.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // One second before midnight: a default tick of 250 ms stays on 19 December, and a further
    // 1000 ms crosses into the 20th.
    ManualClock clock{QDateTime(QDate(2026, 12, 19), QTime(23, 59, 59))};
    LinesWindow messages;
    TimebarShell shell;
};

TEST_F(Tick, IdleUntilACompanyStartsAndWhileProgressPumps)
{
    setCompanyStarted(false);
    tick();
    EXPECT_EQ(appTick().counter, -1);
    setCompanyStarted(true);
    shell.pumping = true;
    tick();
    EXPECT_EQ(appTick().counter, -1);
    shell.pumping = false;
    tick();
    EXPECT_EQ(appTick().counter, 0);
    EXPECT_TRUE(protocolText().contains("Timer Loop = 0"));
}

TEST_F(Tick, DayChangeShortensProtocolOnlyFromTheSecondDay)
{
    setCompanyStarted(true);
    tick();
    EXPECT_EQ(appTick().lastDay, dayNumberOfQDate(QDate(2026, 12, 19)));
    // Counted after the first tick, so that only an opening caused by the day change adds to it.
    int opens = int(protocolText().count("Open protocol"));
    tick(1000);  // past midnight
    EXPECT_EQ(appTick().lastDay, dayNumberOfQDate(QDate(2026, 12, 20)));
    // Logged before counting again, so that a reopening that waits for the next line is included.
    logInfo("danach");
    EXPECT_EQ(protocolText().count("Open protocol"), opens + 1) << "the new day closed and reopened the file";
    EXPECT_TRUE(protocolText().contains("g.date = 20.12.26"));
}

// A program left running over night tells of the recurring bookings that wait,
// as the company start does; the first tick of a run leaves that to the start.
TEST_F(Tick, EveryNewDayTellsOfTheRecurringBookingsThatWait)
{
    class Books : public InertBookkeepingServices {
    public:
        int64_t waitingRegelCount(uint16_t today) override
        {
            days.push_back(today);
            return waiting;
        }
        std::vector<uint16_t> days;
        int64_t waiting = 2;
    } books;
    setBookkeepingServices(&books);
    setCompanyStarted(true);
    tick();
    EXPECT_TRUE(books.days.empty());
    tick(1000);  // past midnight
    EXPECT_EQ(books.days, (std::vector<uint16_t>{uint16_t(dayNumberOfQDate(QDate(2026, 12, 20)))}));
    EXPECT_TRUE(messages.lines.contains("2 regelmäßige Buchungen sind fällig"));
    tick();
    EXPECT_EQ(books.days.size(), 1u) << "once a day";
    books.waiting = 0;
    messages.lines.clear();
    tick(24 * 3600 * 1000);
    EXPECT_EQ(books.days.size(), 2u);
    EXPECT_TRUE(messages.lines.isEmpty()) << "nothing waits: no line";
    // books is local to this test, so the global pointer must not outlive it. The checks above are
    // EXPECTs, which do not return early, so this line is reached even when one fails.
    setBookkeepingServices(nullptr);
}

TEST_F(Tick, UnsavedWarningEvery24Hours)
{
    setCompanyStarted(true);
    // Unsaved data that cannot be saved: the lock is held elsewhere.
    changeFlags().setListChanged("Buchung", true);
    tavo.lockFd = -1;
    int64_t now = nowLocalSeconds();
    // The tick adds 250 ms to 23:59:59, which leaves the whole second unchanged, so the age is
    // exactly 86400 s. The limit is exclusive; 86402 s below is over it.
    setLastSave(now - 86400);
    tick();
    EXPECT_FALSE(messages.plainText().contains("24 Stunden")) << "exactly 24 h is not more";
    setLastSave(now - 86402);
    tick();
    EXPECT_TRUE(messages.plainText().contains("Die Daten wurden seit 24 Stunden nicht gesichert!"));
    // The warning also moves the last save forward to now, which keeps it from coming back with
    // the next tick.
    EXPECT_GE(companyState().lastSave, now);
    setLastSave(0);
    messages.lines.clear();
    tick();
    EXPECT_TRUE(messages.plainText().isEmpty()) << "no company loaded, no warning";
    changeFlags().clearAll();
    tick();
    EXPECT_EQ(companyState().lastSave, nowLocalSeconds()) << "nothing unsaved: the last save follows the clock";
}

// The four rows fit two formulas: debug is on when master and the debug switch are both on, or
// when the company preference is; deleted records show only with master and their own switch. Row
// three has master off but the company preference on, giving debug without deleted records.
TEST_F(Tick, DiagnosticSwitchesFollowOneRule)
{
    auto& sw = static_cast<FakeSwitches&>(diagnosticSwitches());
    setCompanyStarted(true);
    struct Case {
        bool master, anyDebug, companyDebug, showDeleted;
        bool debug, deleted;
    } cases[] = {{false, true, false, true, false, false},
                 {true, true, false, true, true, true},
                 {false, false, true, false, true, false},
                 {true, false, false, false, false, false}};
    for (const Case& c : cases) {
        sw.values = {{"Master", c.master}, {"Debug", c.anyDebug}, {"ShowDeleted", c.showDeleted}};
        prefs.set(KEY("Debug"), Value(c.companyDebug));
        tick();
        EXPECT_EQ(g.master, c.master);
        EXPECT_EQ(bool(g.debug), c.debug);
        EXPECT_EQ(bool(g.showDeleted), c.deleted);
    }
    sw.values.clear();
}
