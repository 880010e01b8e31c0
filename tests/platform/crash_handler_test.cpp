/*
 * Crashes a child program on purpose and checks from outside which signal ended it and what report
 * it left. The crash has to happen in another process, because the signal must really kill it. The
 * last test needs no child and checks how the reports folder is derived from the environment.
 */
#include "platform/CrashHandler.h"
#include "support/CrashChild.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

TEST(CrashHandler, AFatalSignalLeavesAReportAndStillEndsTheProcess)
{
    // The word passed to the child, the signal expected to end it, and the line expected in the
    // report.
    const struct {
        const char* how;
        int signal;
        const char* named;
    } cases[] = {
        {"segv", SIGSEGV, "Signal: 11 (SIGSEGV)"},
        {"abort", SIGABRT, "Signal: 6 (SIGABRT)"},
        {"fpe", SIGFPE, "Signal: 8 (SIGFPE)"},
    };
    // Accepts a name such as Tavolin2_2026-05-08-141530_4711.crash.log.
    const QRegularExpression name(QStringLiteral("^Tavolin2_\\d{4}-\\d\\d-\\d\\d-\\d{6}_\\d+\\.crash\\.log$"));
    for (const auto& c : cases) {
        // A new folder for each case, so that exactly one report can be expected. The subfolders
        // do not exist yet and must be made on the child's side.
        QTemporaryDir home;
        const QString folder = home.path() + "/state/Tavolin2/crashes/";
        // runCrashChild answers 0 for a normal exit, so a handler that swallowed the signal would
        // fail here.
        EXPECT_EQ(runCrashChild(CRASH_CHILD, folder, "Tavolin2", "Tavolin2 26.5   2026-05-08", c.how), c.signal)
            << c.how;
        const QStringList files = QDir(folder).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1) << c.how << ": " << files.join(", ").toStdString();
        EXPECT_TRUE(name.match(files[0]).hasMatch()) << files[0].toStdString();
        QFile f(folder + files[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(report.startsWith("Program: Tavolin2 26.5   2026-05-08\n")) << report.toStdString();
        EXPECT_TRUE(report.contains(QString::fromLatin1(c.named))) << report.toStdString();
        EXPECT_TRUE(report.contains(QRegularExpression("Time: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC")));
        // Everything after the heading; without the heading this is empty and the frame count
        // below fails.
        const QString trace = report.section("Backtrace:\n", 1);
        EXPECT_GE(trace.count('\n'), 3) << "frames of the crashed program:\n" << report.toStdString();
        EXPECT_TRUE(trace.contains("crash_child")) << report.toStdString();
    }
}

TEST(CrashHandler, WithoutItsFolderTheProcessStillDiesOfItsSignal)
{
    QTemporaryDir home;
    QFile blocker(home.path() + "/state");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would go
    blocker.close();
    EXPECT_EQ(runCrashChild(CRASH_CHILD, home.path() + "/state/crashes", "Tavolin2", "v", "segv"), SIGSEGV);
    // Just the blocking file is left: no report was put elsewhere in the folder.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot) == QStringList{"state"});
}

TEST(CrashHandler, TheReportsFolderFollowsTheStateHome)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    // Asked separately, because qgetenv gives an empty array both for an unset variable and for an
    // empty one.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/tmp/zustand");
    EXPECT_EQ(crashhandler::reportFolder("Tavolin2"), "/tmp/zustand/Tavolin2/crashes/");
    // Only an absolute folder counts; else the default one of the home.
    for (const char* ignored : {"", "relativ/zustand"}) {
        qputenv("XDG_STATE_HOME", ignored);
        EXPECT_EQ(crashhandler::reportFolder("Tavolin2"), QDir::homePath() + "/.local/state/Tavolin2/crashes/")
            << ignored;
    }
    // The environment belongs to the whole test process, so later tests need it back as it was.
    if (wasSet) qputenv("XDG_STATE_HOME", saved);
    else qunsetenv("XDG_STATE_HOME");
}
