/*
 * Drives the update announcement, the crash dialog and the info window as live widgets: it clicks
 * their named children and reads back texts, visibility, the stored user defaults and the
 * addresses handed to a fake workspace. The fixture puts a fixed clock and that workspace in place
 * of the global ones, so dates are known and each page request lands in a list the tests can
 * empty. The announcement and the info window are worked on directly after they are shown. The
 * crash dialog blocks its caller, so what happens inside it is registered before it is opened.
 */
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/ClCrashlog.h"
#include "core/widgets/ClInfoWindow.h"
#include "core/widgets/ClUpdateWindow.h"
#include "support/Children.h"
#include "support/Fakes.h"
#include "support/LoopbackHttpServer.h"
#include "support/Shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Every one of these windows fits a laptop's screen and can be made larger and smaller.
void expectFitsAndResizes(QWidget& w, const QString& folder, const QString& name)
{
    // Pending layout and show events are handled first, as the size read before them need not be
    // the final one.
    QApplication::processEvents();
    EXPECT_LE(w.width(), 1366) << name.toStdString();
    EXPECT_LE(w.height(), 700) << name.toStdString();
    EXPECT_TRUE(saveShot(w.grab().toImage(), folder, name + ".png"));
    const QSize was = w.size();
    // Both sizes are fixed before the loop starts. resize() clamps to the minimum and maximum
    // size, so a window of fixed size, or one whose minimum is above its hint, fails the
    // comparison.
    for (const QSize s : {was + QSize(200, 120), w.minimumSizeHint()}) {
        w.resize(s);
        QApplication::processEvents();
        EXPECT_EQ(w.size(), s) << name.toStdString();
    }
    w.resize(was);
}

void pressEscape(QWidget& w)
{
    // sendEvent() delivers at once and does not take ownership, so the event may live on the stack
    // and the window has reacted when the call returns. The key goes to the window itself, not to
    // the child with the focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
}
} // namespace

// Lends its own clock and workspace to the global hooks. Both are members, so TearDown has to
// clear the hooks before the fixture is destroyed, or they would point at dead objects.
class UpdateWindows : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        setClock(&clock);
        setWorkspace(&opened);
    }
    void TearDown() override
    {
        setWorkspace(nullptr);
        setClock(nullptr);
        GlobalsFixture::TearDown();
    }
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 30))};
    FakeWorkspace opened;
    // The folder and the pictures in it go away with the fixture.
    QTemporaryDir shots;
};

TEST_F(UpdateWindows, TheAnnouncementAndWhatClosingItRemembers)
{
    ClUpdateWindow win;
    UpdateAnnouncement bugfix;
    bugfix.show = bugfix.announced = bugfix.bugfix = true;
    bugfix.updateText = "Neue Version 26.5.1 verfügbar";
    bugfix.isfreeText = "Dies ist eine kostenlose Bugfix-Version,\ndie Sie unbedingt installieren sollten,\nda sie "
                        "Fehler behebt.";
    win.showAnnouncement(bugfix);
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(childNamed<QLabel>(win, "updateText")->text(), bugfix.updateText);
    // isVisibleTo() asks whether the child would show if the window did, so the answer comes from
    // the child's own hiding and not from the state of the window.
    EXPECT_TRUE(childNamed<QLabel>(win, "isfreeText")->isVisibleTo(&win));
    EXPECT_FALSE(childNamed<QCheckBox>(win, "noRemindThisVersionCheck")->isVisibleTo(&win));
    EXPECT_TRUE(childNamed<QPushButton>(win, "closeButton")->isDefault()) << "Return only closes";
    expectFitsAndResizes(win, shots.path(), "update-bugfix");

    // A later announcement replaces the text of the earlier one.
    UpdateAnnouncement release;
    release.show = release.announced = true;
    release.updateText = "Neue Version 27.0 verfügbar";
    // bugfix and isfreeText keep their defaults here, so the label which the same window showed a
    // moment ago has to disappear again.
    release.noRemindVisible = true;
    win.showAnnouncement(release);
    EXPECT_EQ(childNamed<QLabel>(win, "updateText")->text(), release.updateText);
    EXPECT_FALSE(childNamed<QLabel>(win, "isfreeText")->isVisibleTo(&win));
    auto* noRemind = childNamed<QCheckBox>(win, "noRemindThisVersionCheck");
    // click() also works on a hidden box, so the later checks would not notice if the user could
    // not reach it.
    ASSERT_TRUE(noRemind->isVisibleTo(&win));
    EXPECT_TRUE(saveShot(win.grab().toImage(), shots.path(), "update-release.png"));
    noRemind->click();
    childNamed<QCheckBox>(win, "noShowBetaVersionCheck")->click();
    childNamed<QPushButton>(win, "closeButton")->click();
    EXPECT_FALSE(win.isVisible());
    EXPECT_TRUE(dicBool(g.userDefDic, KEY("NoRemindThisVersion")));
    EXPECT_TRUE(dicBool(g.userDefDic, KEY("NoShowBetaVersion")));
    // The expected day comes from the fixture's clock, 1 June 2026, whatever day the test runs on.
    EXPECT_EQ(dicDate(g.userDefDic, KEY("LastRemindUpdateDate")), dateOfDateTime(clock.now()));

    // Escape closes as the button does.
    release.noRemindChecked = true;
    win.showAnnouncement(release);
    // The box starts ticked this time, so the click unticks it. The stored value was true from the
    // first closing; reading false afterwards shows that Escape saves the choice instead of
    // dropping it.
    noRemind->click();
    pressEscape(win);
    EXPECT_FALSE(win.isVisible());
    EXPECT_FALSE(dicBool(g.userDefDic, KEY("NoRemindThisVersion")));
    EXPECT_TRUE(opened.opened.isEmpty());
}

TEST_F(UpdateWindows, TheWebsiteButtonOpensTheBetaPageForABeta)
{
    ClUpdateWindow win;
    const struct {
        bool beta;
        const char* page;
    } cases[] = {{false, "https://www.tavolin2.de/"}, {true, "https://www.tavolin2.de/beta/"}};
    for (const auto& c : cases) {
        UpdateAnnouncement a;
        a.show = a.announced = true;
        a.beta = c.beta;
        a.updateText = "Neue Version";
        win.showAnnouncement(a);
        childNamed<QPushButton>(win, "websiteButton")->click();
        EXPECT_FALSE(win.isVisible());
        // takeLast() needs a non-empty list, so the test must stop here if nothing was opened.
        ASSERT_FALSE(opened.opened.isEmpty());
        EXPECT_EQ(opened.opened.takeLast(), QUrl(c.page));
    }
    // A page that is not https is not opened.
    ScopedInstallationValue plain("BetaPage", "http://www.tavolin2.de/beta/");
    UpdateAnnouncement a;
    a.beta = true;
    win.showAnnouncement(a);
    childNamed<QPushButton>(win, "websiteButton")->click();
    // The loop took out both of its pages, so an empty list means that this click added none.
    EXPECT_TRUE(opened.opened.isEmpty());
}

TEST_F(UpdateWindows, TheCrashDialogAnswersWhatTheUserChose)
{
    ClCrashlog box;
    const QString path = "/home/u/.local/state/Tavolin2/crashes/Tavolin2_2026-05-08-090000_12.crash.log";
    // openCrashlogBox() returns only when the dialog has been answered, so the actions inside it
    // are registered before the call.
    prompts.inDialogOf<ClCrashlog>([&](ClCrashlog& d) {
        auto* text = childNamed<QPlainTextEdit>(d, "textView");
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.isModal());
        // selectedText() puts U+2029 between paragraphs where toPlainText() has a line feed, so
        // this equality also needs a starting text of one paragraph.
        EXPECT_EQ(text->textCursor().selectedText(), text->toPlainText()) << "typing replaces the starting text";
        // Without this the comparison above would also hold for two empty strings.
        EXPECT_FALSE(text->toPlainText().isEmpty());
        EXPECT_EQ(childNamed<QLabel>(d, "logPath")->text(), "Bericht: Tavolin2_2026-05-08-090000_12.crash.log");
        EXPECT_TRUE(childNamed<QPushButton>(d, "laterButton")->isDefault());
        EXPECT_EQ(d.property("modulName").toString(), "CrashlogBox");
        // The insertion replaces the selected starting text, which is why the answer below holds
        // exactly this sentence and nothing before it.
        text->insertPlainText("Ich habe gedruckt.");
        expectFitsAndResizes(d, shots.path(), "crash-dialog");
        childNamed<QPushButton>(d, "okButton")->click();
    });
    CrashLogAnswer a = box.openCrashlogBox(path);
    EXPECT_EQ(a.kind, CrashLogAnswer::Send);
    EXPECT_EQ(a.userText, "Ich habe gedruckt.");
    // The label shows the file name only, while the box keeps the whole path.
    EXPECT_EQ(box.logPath(), path);
    EXPECT_FALSE(box.isVisible());

    const struct {
        const char* name;
        std::function<void(ClCrashlog&)> act;
        CrashLogAnswer::Kind kind;
    } cases[] = {
        {"Nicht senden", [](ClCrashlog& d) { childNamed<QPushButton>(d, "noButton")->click(); }, CrashLogAnswer::DoNotSend},
        {"Später", [](ClCrashlog& d) { childNamed<QPushButton>(d, "laterButton")->click(); }, CrashLogAnswer::Later},
        {"Escape", [](ClCrashlog& d) { pressEscape(d); }, CrashLogAnswer::Later},
        {"the close box", [](ClCrashlog& d) { d.close(); }, CrashLogAnswer::Later},
    };
    for (const auto& c : cases) {
        prompts.inDialogOf<ClCrashlog>(c.act);
        // The same box is used again after a report was typed into it, so an empty userText also
        // shows that no earlier text leaks into a later answer.
        a = box.openCrashlogBox(path);
        EXPECT_EQ(a.kind, c.kind) << c.name;
        EXPECT_TRUE(a.userText.isEmpty()) << c.name << ": the starting text is no description";
        EXPECT_FALSE(box.isVisible()) << c.name;
    }
}

TEST_F(UpdateWindows, TheInfoWindowLeadsToTheMaker)
{
    ClInfoWindow win;
    win.open();
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(win.windowTitle(), "Tavolin2 / Info");
    EXPECT_EQ(childNamed<QLabel>(win, "dateLine")->text(), g.versionLine);
    EXPECT_FALSE(childNamed<QLabel>(win, "image")->pixmap().isNull());
    EXPECT_EQ(childNamed<QPushButton>(win, "emailButton")->text(), "support@tavolin2.de");
    EXPECT_TRUE(childNamed<QPushButton>(win, "okButton")->isDefault());
    expectFitsAndResizes(win, shots.path(), "info-window");

    const struct {
        const char* button;
        const char* url;
    } cases[] = {
        {"emailButton", "mailto:support@tavolin2.de"},
        {"homeButton", "https://www.tavolin2.de/"},
        {"socialButton", "https://www.tavolin2.de/community/"},
    };
    for (const auto& c : cases) {
        childNamed<QPushButton>(win, c.button)->click();
        // Each round takes its address out again, so a size of one means exactly one request per
        // click.
        ASSERT_EQ(opened.opened.size(), 1) << c.button;
        EXPECT_EQ(opened.opened.takeFirst(), QUrl(c.url)) << c.button;
    }
    childNamed<QPushButton>(win, "okButton")->click();
    EXPECT_FALSE(win.isVisible());

    // The maker's address is a setting of the installation.
    ScopedInstallationValue address("SupportEmail", "hilfe@example.org");
    // The window was built before the setting changed, so the new address can only appear if
    // opening reads it afresh.
    win.open();
    EXPECT_EQ(childNamed<QPushButton>(win, "emailButton")->text(), "hilfe@example.org");
    win.close();
}
