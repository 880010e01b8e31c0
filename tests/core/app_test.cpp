/*
 * Tests the application object and the global state around it: start values, the answers to power
 * events, recorded modifier keys, closing windows, and the error and progress windows. Most tests
 * call clApp or a free function directly and then read the result from g, which the fixture
 * provides. Where time matters, a manual clock replaces the real one, so that limits can be met to
 * the second. The window tests show real widgets and therefore need a running QApplication.
 */
#include "core/app/ClApp.h"
#include "core/app/Globals.h"
#include "core/app/InitGlobals.h"
#include "core/app/Power.h"
#include "core/messages/ClErrorWindow.h"
#include "core/messages/ClTimebarWindow.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "platform/PowerMonitor.h"
#include "support/Fakes.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QKeyEvent>
#include <gtest/gtest.h>

class App : public GlobalsFixture {};

TEST_F(App, InitGlobalsFillsTheState)
{
    // The upper bytes hold the version that versionLine spells out: 0x1A is 26 and 0x05 is 5,
    // hence 26.5.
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
    EXPECT_EQ(g.date, todayDayNumber());
}

TEST_F(App, PowerRefusesSleepForFiveMinutesAfterSync)
{
    ManualClock clock;
    setClock(&clock);
    int64_t now = nowLocalSeconds();
    struct Case {
        // The clock stands still, so the ages are exact. 300 s still refuses and 301 s allows; a
        // last sync of 0 lies so far back that sleep is allowed.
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

TEST_F(App, PowerServiceMissingIsNotFatal)
{
    class Unreachable : public PowerMonitor {
        // Private here, but still callable through the base class, as access is checked on the
        // type used for the call.
        bool registerForSystemPower(Handler) override { return false; }
    } monitor;
    EXPECT_FALSE(clApp->registerPower(&monitor));
}

TEST_F(App, ModifierKeysAreRecorded)
{
    QWidget w;
    g.master = 1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
    // sendEvent delivers before it returns and does not take ownership, so the event may live on
    // the stack and g can be read at once.
    QApplication::sendEvent(&w, &press);
    EXPECT_EQ(g.optionKey, 1);
    EXPECT_EQ(g.shiftKey, 1);
    EXPECT_EQ(g.commandKey, 0);
    EXPECT_EQ(g.masterOptionKey, 1);
    // Qt on macOS reports the Command key as ControlModifier and the Control key as MetaModifier,
    // hence commandKey and controlKey below. The event carries no Alt, so the option flags must
    // fall back to 0 rather than add up.
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::MetaModifier);
    QApplication::sendEvent(&w, &ctrl);
    EXPECT_EQ(g.optionKey, 0);
    EXPECT_EQ(g.commandKey, 1);
    EXPECT_EQ(g.controlKey, 1);
    EXPECT_EQ(g.masterOptionKey, 0);
}

namespace {
// A window that refuses to close, and one that closes another window while it closes.
class Refusing : public QWidget {
protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};
class ClosesOther : public QWidget {
public:
    QWidget* other = nullptr;
protected:
    void closeEvent(QCloseEvent* e) override
    {
        delete other;
        // Cleared so that a second close event does not delete the same window twice.
        other = nullptr;
        e->accept();
    }
};
} // namespace

TEST_F(App, CloseAllWindowsStopsAtARefusal)
{
    EXPECT_FALSE(clApp->closeAllOwnWindows()) << "no windows: nothing refused";
    auto* a = new QWidget;
    auto* b = new Refusing;
    a->show();
    b->show();
    // True means that a window refused. b has to be deleted before the next call, or it would
    // refuse again.
    EXPECT_TRUE(clApp->closeAllOwnWindows());
    EXPECT_TRUE(b->isVisible());
    delete b;
    auto* closer = new ClosesOther;
    auto* victim = new QWidget;
    closer->other = victim;
    closer->show();
    victim->show();
    EXPECT_FALSE(clApp->closeAllOwnWindows()) << "a window deleted meanwhile is skipped";
    EXPECT_FALSE(a->isVisible());
    delete a;
    delete closer;
}

TEST_F(App, ErrListAndTimebar)
{
    ManualClock clock;
    setClock(&clock);
    clApp->ErrorWin = new ClErrorWindow;
    clApp->errList("Hinweis", Qt::red);
    EXPECT_EQ(clApp->ErrorWin->windowTitle(), "Tavolin2 26.5 / Information");
    EXPECT_TRUE(clApp->ErrorWin->plainText().endsWith("10:00:00: Hinweis"));
    EXPECT_TRUE(clApp->ErrorWin->isVisible());
    QImage shot = clApp->ErrorWin->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    shot.save("/tmp/tavolin2-errorwin.png");
    delete clApp->ErrorWin.data();

    EXPECT_EQ(ClTimebarWindow::remainingText(10, 512), "Noch ca. 10 Sekunden");
    // Both results fit elapsed * (1024 - done) / done: 10 * 512 / 512 is 10, and a done of 0 taken
    // as 0.1 gives 1023.9 / 0.1 = 10239. Position 0 must therefore not divide by zero.
    EXPECT_EQ(ClTimebarWindow::remainingText(1, 0), "Noch ca. 10239 Sekunden");
    ClTimebarWindow bar;
    bar.showTimebar("Sichern", 0);
    EXPECT_EQ(g.timebarActive, 0) << "set only while the loop runs";
    // Ten seconds for 512 of 1024 steps leave another ten, the same figures as in the direct call
    // above.
    clock.advanceMs(10'000);
    bar.doTimebar(512);
    EXPECT_EQ(bar.textline2()->text(), "Noch ca. 10 Sekunden");
    EXPECT_EQ(bar.barScale()->value(), 512);
    // A negative position clears the remaining time instead of computing one.
    bar.doTimebar(-1);
    EXPECT_TRUE(bar.textline2()->text().isEmpty());
    bar.grab().save("/tmp/tavolin2-timebar.png");
    bar.hideTimebar("Sichern");
    EXPECT_FALSE(bar.isVisible());
}
