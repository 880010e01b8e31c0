/*
 * Tests the application object and two helper windows: power registration, recorded modifier keys,
 * closing all windows, the message window and the time bar. Events and commands run against the
 * real widgets, while a hand-driven clock makes time stamps and remaining times predictable.
 * Objects installed globally have to be in place before the calls that use them.
 */
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/units/Clock.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClErrorWindow.h"
#include "core/widgets/ClTimebarWindow.h"
#include "platform/PowerMonitor.h"
#include "support/Fakes.h"
#include "support/Shots.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

class App : public GlobalsFixture {};

TEST_F(App, PowerServiceMissingIsNotFatal)
{
    // A monitor that refuses registration; registerPower must hand the failure back as false and
    // let the program go on.
    class Unreachable : public PowerMonitor {
        bool registerForSystemPower(Handler) override { return false; }
    } monitor;
    EXPECT_FALSE(clApp->registerPower(&monitor));
}

TEST_F(App, ModifierKeysAreRecorded)
{
    QWidget w;
    // With this set, holding Alt is expected to set masterOptionKey as well as optionKey.
    g.master = 1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
    QApplication::sendEvent(&w, &press);
    EXPECT_TRUE(uiState().optionKey);
    EXPECT_TRUE(uiState().shiftKey);
    EXPECT_FALSE(uiState().commandKey);
    EXPECT_TRUE(uiState().masterOptionKey);
    EXPECT_TRUE(clApp->optionKeyHeld()) << "as the tick asks for it";
    // Each key press replaces the recorded state: this one carries no Alt or Shift, so the option
    // flags must fall back.
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::MetaModifier);
    QApplication::sendEvent(&w, &ctrl);
    EXPECT_FALSE(uiState().optionKey);
    EXPECT_TRUE(uiState().commandKey);
    EXPECT_TRUE(uiState().controlKey);
    EXPECT_FALSE(uiState().masterOptionKey);
    EXPECT_FALSE(clApp->optionKeyHeld());
}

namespace {
// A window that refuses to close, and one that closes another window while it closes.
class Refusing : public QWidget {
protected:
    // Ignoring the event makes QWidget::close() return false and leaves the window visible.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};
// Deletes another window in the middle of closing, so a list of plain pointers gathered beforehand
// would be left with a dangling one.
class ClosesOther : public QWidget {
public:
    QWidget* other = nullptr;
protected:
    void closeEvent(QCloseEvent* e) override
    {
        delete other;
        other = nullptr;
        e->accept();
    }
};
} // namespace

TEST_F(App, CloseAllWindowsStopsAtARefusal)
{
    // True means that a window refused to close, not that all were closed.
    EXPECT_FALSE(clApp->closeAllOwnWindows()) << "no windows: nothing refused";
    auto* a = new QWidget;
    auto* b = new Refusing;
    a->show();
    b->show();
    EXPECT_TRUE(clApp->closeAllOwnWindows());
    EXPECT_TRUE(b->isVisible());
    // Has to go before the second round, which would otherwise be refused again.
    delete b;
    auto* closer = new ClosesOther;
    auto* victim = new QWidget;
    closer->other = victim;
    closer->show();
    victim->show();
    EXPECT_FALSE(clApp->closeAllOwnWindows()) << "a window deleted meanwhile is skipped";
    EXPECT_FALSE(a->isVisible());
    // The closer's closeEvent has already deleted victim, so only these two are left to free.
    delete a;
    delete closer;
}

TEST_F(App, ErrListAndTimebar)
{
    ManualClock clock;
    setClock(&clock);
    ClErrorWindow errorWin;
    // errList takes no window and writes to the one set here. It is reset right after the call
    // because errorWin is a local object.
    setMessageWindow(&errorWin);
    errList("Hinweis", Qt::red);
    setMessageWindow(nullptr);
    EXPECT_EQ(errorWin.windowTitle(), "Tavolin2 26.5 / Information");
    EXPECT_TRUE(errorWin.plainText().endsWith("\n19.12.26 10:00:00: Hinweis")) << errorWin.plainText().toStdString();
    EXPECT_TRUE(errorWin.isVisible());
    EXPECT_TRUE(saveShot(errorWin.grab().toImage(), dataFolder(), "errorwin.png"));

    // Ten seconds for 512 steps leave ten more, which fits a full bar of 1024. Position 0 must
    // still give a finite number and not divide by zero.
    EXPECT_EQ(ClTimebarWindow::remainingText(10, 512), "Noch ca. 10 Sekunden");
    EXPECT_EQ(ClTimebarWindow::remainingText(1, 0), "Noch ca. 10239 Sekunden");
    ClTimebarWindow bar;
    bool seenInLoop = false;
    // Fires only if showTimebar itself runs the event loop, and so records the state from inside
    // that loop.
    QTimer::singleShot(0, [&seenInLoop] { seenInLoop = clApp->timebarActive(); });
    bar.showTimebar("Sichern", 0);
    EXPECT_TRUE(seenInLoop) << "the tick and the sync's receiving wait while the bar runs the loop";
    // A desktop's window manager would otherwise give it the keys typed during a save beside the event loop.
    EXPECT_TRUE(bar.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(uiState().timebarActive) << "set only while the loop runs";
    EXPECT_FALSE(clApp->timebarActive());
    // Ten seconds pass since the bar was shown, so half the way must again announce ten more.
    clock.advanceMs(10'000);
    bar.doTimebar(512);
    EXPECT_EQ(bar.textline2()->text(), "Noch ca. 10 Sekunden");
    EXPECT_EQ(bar.barScale()->value(), 512);
    // A negative position clears the remaining time.
    bar.doTimebar(-1);
    EXPECT_TRUE(bar.textline2()->text().isEmpty());
    EXPECT_TRUE(saveShot(bar.grab().toImage(), dataFolder(), "timebar.png"));
    bar.hideTimebar("Sichern");
    EXPECT_FALSE(bar.isVisible());
}
