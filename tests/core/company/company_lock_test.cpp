/*
 * Checks on a real folder that one holder at a time gets the lock of a company's data, that a
 * start meeting a held lock asks and turns read-only, and that a folder which takes no files is
 * noticed and reported. The lock counts per taking and not per process, so a test can play the
 * other program itself.
 */
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/company/LockFile.h"
#include "core/company/WriteTest.h"
#include "core/messages/MessageBoxes.h"
#include "support/Fakes.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

class CompanyLock : public GlobalsFixture {};

TEST_F(CompanyLock, SecondHolderIsRefusedAndTheFileStays)
{
    int first = takeLockFile(dataFolder());
    ASSERT_GE(first, 0);
    EXPECT_TRUE(QFile::exists(dataFolder() + "Tavo Data in use"));
    EXPECT_EQ(takeLockFile(dataFolder()), -1) << "a second open of the same folder is refused";

    // Another process meets the lock too.
    if (QFile::exists("/usr/bin/flock")) {
        // With -n flock gives up at once instead of waiting, and its exit code 1 says that the
        // lock is held; "true" is then not run.
        int rc = QProcess::execute("/usr/bin/flock", {"-n", dataFolder() + "Tavo Data in use", "true"});
        EXPECT_EQ(rc, 1);
    }
    releaseLockFile(first);
    EXPECT_TRUE(QFile::exists(dataFolder() + "Tavo Data in use")) << "never deleted";
    int again = takeLockFile(dataFolder());
    EXPECT_GE(again, 0);
    releaseLockFile(again);
}

TEST_F(CompanyLock, LockHeldElsewhereAsksBeforeChanges)
{
    useDataFolder(dataFolder());
    int other = takeLockFile(dataFolder());
    tavo.lockFd = takeLockFile(dataFolder());
    ASSERT_LT(tavo.lockFd, 0);
    bool ended = false;
    setEndProgramWithoutSaving([&] { ended = true; });
    prompts.answer("Beenden");
    EXPECT_EQ(checkDataInUse(), DataInUseAnswer::Quit);
    EXPECT_TRUE(ended);
    EXPECT_EQ(companyState().readOnly, 1);
    // The callback refers to the local variable ended, so it has to be taken out before the test
    // returns.
    setEndProgramWithoutSaving(nullptr);
    releaseLockFile(other);
}

TEST_F(CompanyLock, WriteTest)
{
    useDataFolder(dataFolder());
    checkDataFolderWritable();
    EXPECT_EQ(companyState().noWrite, 0);
    EXPECT_FALSE(QFile::exists(dataFolder() + "SchreibTest"));
    // A folder that cannot take files (a plain file in its place fails for root too).
    QFile blocker(dataFolder() + "blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    useDataFolder(dataFolder() + "blocked/");
    prompts.expectMessage();
    checkDataFolderWritable();
    EXPECT_EQ(companyState().noWrite, 1);
    EXPECT_TRUE(prompts.shown.back().text.contains("keine Schreibrechte"));
}
