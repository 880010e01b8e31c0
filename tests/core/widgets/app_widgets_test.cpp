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
#include <gtest/gtest.h>

class App : public GlobalsFixture {};

TEST_F(App, PowerServiceMissingIsNotFatal)
{
    class Unreachable : public PowerMonitor {
        bool registerForSystemPower(Handler) override { return false; }
    } monitor;
    EXPECT_FALSE(clApp->registerPower(&monitor));
}

TEST_F(App, ModifierKeysAreRecorded)
{
    QWidget w;
    g.master = 1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
    QApplication::sendEvent(&w, &press);
    EXPECT_EQ(g.optionKey, 1);
    EXPECT_EQ(g.shiftKey, 1);
    EXPECT_EQ(g.commandKey, 0);
    EXPECT_EQ(g.masterOptionKey, 1);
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
    ClErrorWindow errorWin;
    setMessageWindow(&errorWin);
    errList("Hinweis", Qt::red);
    setMessageWindow(nullptr);
    EXPECT_EQ(errorWin.windowTitle(), "Tavolin2 26.5 / Information");
    EXPECT_TRUE(errorWin.plainText().endsWith("\n19.12.26 10:00:00: Hinweis")) << errorWin.plainText().toStdString();
    EXPECT_TRUE(errorWin.isVisible());
    EXPECT_TRUE(saveShot(errorWin.grab().toImage(), dataFolder(), "errorwin.png"));

    EXPECT_EQ(ClTimebarWindow::remainingText(10, 512), "Noch ca. 10 Sekunden");
    EXPECT_EQ(ClTimebarWindow::remainingText(1, 0), "Noch ca. 10239 Sekunden");
    ClTimebarWindow bar;
    bar.showTimebar("Sichern", 0);
    EXPECT_EQ(g.timebarActive, 0) << "set only while the loop runs";
    clock.advanceMs(10'000);
    bar.doTimebar(512);
    EXPECT_EQ(bar.textline2()->text(), "Noch ca. 10 Sekunden");
    EXPECT_EQ(bar.barScale()->value(), 512);
    bar.doTimebar(-1);
    EXPECT_TRUE(bar.textline2()->text().isEmpty());
    EXPECT_TRUE(saveShot(bar.grab().toImage(), dataFolder(), "timebar.png"));
    bar.hideTimebar("Sichern");
    EXPECT_FALSE(bar.isVisible());
}
