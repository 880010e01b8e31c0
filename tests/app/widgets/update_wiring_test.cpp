/*
 * Checks that the started program is connected to its update check, info window and crash reports.
 * The feed comes from a small HTTP server in the test: its address is put in as an installation
 * value, its reply is set by the test, and the check reaches it only after a download object has
 * been handed over. Control then passes through the real menu items, the start or the event loop,
 * and the tests look at the windows, the stored settings and the number of requests. The daily
 * check has to be marked as done after a start wherever a test counts on no other request.
 */
#include "app/widgets/ProgramFixture.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/mail/MailHandover.h"
#include "core/modules/ChangeFlags.h"
#include "core/units/DayNumbers.h"
#include "core/update/ClDownload.h"
#include "core/update/UpdateCheck.h"
#include "core/widgets/ClCrashlog.h"
#include "core/widgets/ClInfoWindow.h"
#include "core/widgets/ClUpdateWindow.h"
#include "core/widgets/InstallUpdateWindows.h"
#include "platform/CrashHandler.h"
#include "support/Children.h"
#include "support/CrashChild.h"
#include "support/KeptMail.h"
#include "support/LoopbackHttpServer.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// The leading 1B is 27 in hexadecimal, which the window announces as "27.0"; the same number is
// expected as the last announced version.
const QString newerRelease = QStringLiteral("1B000000 2027-01-10 1A050000 2026-05-08 ");

} // namespace

// Holds the server and the download for one test, and clears what the update check shares across
// tests both before and after it.
class UpdateWiring : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // A fatal failure here keeps the test body from running, so no test waits for a server
        // that is not there.
        ASSERT_TRUE(server.listening());
        // Tight limits, 2 seconds and 65536 bytes, keep a stuck answer from holding up the test.
        download.setLimits({.timeoutMs = 2000, .maxBytes = 1 << 16});
        updateCheck().request() = {};
    }
    void TearDown() override
    {
        // The download is a member of this fixture and the program keeps a pointer to it, so the
        // pointer is taken back before the member is destroyed.
        setFeedDownload(nullptr);
        updateCheck().request() = {};
        ProgramFixture::TearDown();
    }
    // Started, with today's daily check done, so that only what the test does asks the server.
    void startChecked()
    {
        start();
        dicSetLong(g.userDefDic, KEY("LastVersionCheck"), todayDayNumber());
    }
    static QWidget* updateWin() { return updateWindowInstance(); }
    // The order of these members matters: they are initialised as declared, and feedUrl asks the
    // server for its address.
    LoopbackHttpServer server;
    ScopedInstallationValue feedUrl{"UpdateFeed", server.url().toString()};
    ClDownload download;
};

TEST_F(UpdateWiring, TheMenuItemRunsTheCheckAndTheWindowAnnounces)
{
    startChecked();
    QMenu* help = menuNamed("Hilfe");
    QAction* item = itemNamed(help, "Nach Updates suchen …");
    ASSERT_TRUE(item);
    // The item's state is worked out when the menu is about to show, so the signal is sent again
    // after the download has been handed over.
    emit help->aboutToShow();
    EXPECT_FALSE(item->isEnabled()) << "without network access there is nothing to check with";

    setFeedDownload(&download);
    server.reply.body = newerRelease.toUtf8();
    emit help->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    choose(help, item);
    ASSERT_TRUE(waitFor([&] { return updateWin()->isVisible(); })) << "the program's tick hands the text out";
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(childNamed<QLabel>(*updateWin(), "updateText")->text(), "Neue Version 27.0 verfügbar");
    EXPECT_EQ(dicLong(g.userDefDic, KEY("LastAnnouncedVersion")), 0x1B000000);
    EXPECT_TRUE(prompts.done());
    updateWin()->close();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(UpdateWiring, TheInfoItemOpensTheInfoWindow)
{
    startChecked();
    QMenu* help = menuNamed("Hilfe");
    QAction* item = itemNamed(help, "Über Tavolin2 …");
    ASSERT_TRUE(item);
    choose(help, item);
    ClInfoWindow* info = infoWindowInstance();
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(childNamed<QLabel>(*info, "dateLine")->text(), g.versionLine);
    info->close();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(UpdateWiring, TheProgramInstallsItsCrashHandler)
{
    // start() is not called here: the handler has to be in place after SetUp alone.
    EXPECT_TRUE(crashhandler::installed());
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction now = {};
        // Without a new action sigaction only reads the present one and changes nothing.
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_TRUE(now.sa_flags & SA_SIGINFO) << sig;
        EXPECT_NE(reinterpret_cast<void*>(now.sa_sigaction), reinterpret_cast<void*>(SIG_DFL)) << sig;
    }
}

// A crash of the program (here a child that installs the handler and dies of
// SIGSEGV) is offered at the next start, until the user sends or declines it.
TEST_F(UpdateWiring, ACrashIsOfferedAtTheNextStart)
{
    const QString folder = crashhandler::reportFolder("Tavolin2");
    ASSERT_EQ(runCrashChild(CRASH_CHILD, folder, "Tavolin2", g.versionLine, "segv"), SIGSEGV);
    const QStringList reports = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(reports.size(), 1);

    // Scripts the click for the next crash dialog. It has to be called before the start, because
    // the dialog comes up while the program is starting.
    auto answer = [this](const char* button) {
        prompts.inDialogOf<ClCrashlog>([button](ClCrashlog& d) { childNamed<QPushButton>(d, button)->click(); });
    };
    answer("laterButton");
    startChecked();
    EXPECT_EQ(prompts.dialogs.count("ClCrashlog"), 1);
    // "Later" leaves no trace of the report, which is why the next start offers it again.
    EXPECT_FALSE(g.userDefDic.contains(KEY("LastCrashLogPath")));
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);

    KeptMail mail;
    setMailHandover(&mail);
    answer("okButton");
    startChecked();
    // Taken back straight after the start, since mail is a local object.
    setMailHandover(nullptr);
    EXPECT_EQ(prompts.dialogs.count("ClCrashlog"), 2) << "asked again after later";
    ASSERT_EQ(mail.mails.size(), 1u);
    EXPECT_EQ(mail.mails[0].attachments.value(0), folder + reports[0]);
    EXPECT_EQ(dicLong(prefs, KEY("CrashsAll")), 1);
    EXPECT_EQ(dicLong(prefs, KEY("CrashsLastMail")), 0);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);

    startChecked();  // sent: not offered again; the counters were saved with the company
    EXPECT_EQ(prompts.dialogs.count("ClCrashlog"), 2);
    EXPECT_EQ(dicLong(prefs, KEY("CrashsAll")), 1);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

// A message of the feed that ends the program: shown, then the ordinary quit, which saves.
TEST_F(UpdateWiring, AQuittingMessageEndsTheProgramThroughItsQuit)
{
    start();
    // One day before today, in place of what startChecked sets, makes the check run by itself in
    // the event loop.
    dicSetLong(g.userDefDic, KEY("LastVersionCheck"), todayDayNumber() - 1);  // the daily check is due
    setFeedDownload(&download);
    // Both version fields hold 1A050000, so nothing newer is announced, and the message's range
    // from 1A000000 to 1A05FFFF takes that version in.
    server.reply.body = (QStringLiteral("1A050000 2026-05-08 1A050000 2026-05-08 ")
                         + "<Messages><Message><FirstVersion>1A000000</FirstVersion><LastVersion>1A05FFFF"
                           "</LastVersion><RO>2</RO><Text>Diese Version darf nicht mehr verwendet werden.</Text>"
                           "</Message></Messages>")
                            .toUtf8();
    // Something must be unsaved beforehand, or the last check would hold without the quit having
    // saved.
    changeFlags().setListChanged(QStringLiteral("Person"), true);
    ASSERT_TRUE(ClTavo::adr4c()->anythingUnsaved());
    prompts.expectMessage();
    QTimer watchdog;  // no hang when the quit fails
    watchdog.setSingleShot(true);
    // The code 99 tells a timeout from the quit, which ends the loop with 0.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10'000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the event loop ended by the quit";
    EXPECT_EQ(server.requests, 1);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "Diese Version darf nicht mehr verwendet werden.");
    EXPECT_FALSE(updateWin()->isVisible()) << "nothing newer in the daily check";
    EXPECT_EQ(tavo.lockFd, -1) << "the lock given back";
    EXPECT_FALSE(ClTavo::adr4c()->anythingUnsaved());
}
