#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/ClTavo.h"
#include "core/state/Globals.h"
#include "core/app/InitGlobals.h"
#include "core/company/LockFile.h"
#include "core/company/MasterPassword.h"
#include "core/files/AtomicWrite.h"
#include "core/messages/MessageBoxes.h"
#include "core/modules/ChangeFlags.h"
#include "core/settings/SaveUserDefaults.h"
#include "core/settings/SecData.h"
#include "support/SettingsFixture.h"

#include <QDirIterator>
#include <gtest/gtest.h>

// The whole start of a company and its quit, in a home folder of its own.
class CompanyStart : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ClTavo::adr4c()->setSaveUserDefaults([] { return saveUserDefaults() == 0; });
        setEndProgramWithoutSaving([this] { ++ended; });
        tavo.lockFd = -1;
        ClTavo::adr4c()->awakeFromNib();
    }
    void TearDown() override
    {
        releaseLockFile(tavo.lockFd);
        tavo.lockFd = -1;
        changeFlags().clearAll();
        setEndProgramWithoutSaving(nullptr);
        ClTavo::adr4c()->setSaveUserDefaults(nullptr);
        setAtomicWriteFailureForTest(false);
        SettingsFixture::TearDown();
    }
    // A fresh program run: globals as at program start.
    void start()
    {
        releaseLockFile(tavo.lockFd);
        initGlobals();
        prefs = Dict();
        secData = Dict();
        tavo = TavoSettings();
        ClTavo::adr4c()->iniTavoForMandant(-1);
    }
    QString folder() const { return home() + "Documents/Tavolin2/"; }
    // Every file of the data folder with its contents.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString p = it.next();
            files.insert(p, fileBytes(p));
        }
        return files;
    }
    Dict root(const char* module) { return ClTavo::adr4c()->modules().module(module)->rootDictionary(); }
    int ended = 0;
};

TEST_F(CompanyStart, FirstAndSecondStart)
{
    start();
    EXPECT_EQ(g.dataPath, folder());
    EXPECT_EQ(g.timerOn, 1);
    EXPECT_EQ(ended, 0);
    for (const char* f : {"Buchungen", "Personen", "Artikel", "Fakturierung", "Protokoll.txt", "Firmen_Logo.pdf",
                          "Tavo Data in use"})
        EXPECT_TRUE(QFileInfo(folder() + f).isFile()) << f;
    for (const char* d : {"PDFs", "Anhänge", "Formate/Konten", "Formate/Gewinn"})
        EXPECT_TRUE(QFileInfo(folder() + d).isDir()) << d;
    EXPECT_FALSE(root("Buchung").contains(KEY("FileId"))) << "the default files come without one";
    EXPECT_EQ(g.firstRunAfterUpdate, 1);

    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    EXPECT_TRUE(QFileInfo(folder() + "Preferences").isFile());
    EXPECT_TRUE(QFileInfo(folder() + "Buchungen.old").isFile()) << "the first run rewrote every file";
    EXPECT_TRUE(QFileInfo(folder() + "Tavo Data in use").isFile()) << "the lock file is never deleted";
    int64_t fileId = dicLong(root("Faktur"), KEY("FileId"));
    EXPECT_NE(fileId, 0);

    start();
    EXPECT_EQ(g.firstRunAfterUpdate, 0) << "the version was remembered";
    EXPECT_EQ(dicLong(prefs, KEY("AutosaveMinuten")), 15) << "settings read back";
    EXPECT_EQ(dicLong(root("Faktur"), KEY("FileId")), fileId) << "data files read back";
    EXPECT_TRUE(dicBool(secData, KEY("BuchOnlyWithPW")));
    EXPECT_GE(tavo.lockFd, 0);
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanyStart, SecondProgramMeetsTheLock)
{
    start();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    int other = takeLockFile(folder());  // another program holds the folder
    ASSERT_GE(other, 0);
    auto before = snapshot();
    prompts.answer("Beenden");
    start();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(g.readOnly, 1);
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1) << "read-only: quits without saving";
    auto after = snapshot();
    after.remove(folder() + "Protokoll.txt");
    before.remove(folder() + "Protokoll.txt");
    EXPECT_EQ(before.keys(), after.keys());
    EXPECT_TRUE(before == after) << "no file was touched";
    releaseLockFile(other);
}

TEST_F(CompanyStart, FailingWriteKeepsThePreviousFiles)
{
    start();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    start();
    auto before = snapshot();
    changeFlags().setListChanged("Person", true);
    setAtomicWriteFailureForTest(true);
    prompts.expectMessage();
    EXPECT_TRUE(ClTavo::adr4c()->saveAllFiles(false)) << "the failure is reported";
    setAtomicWriteFailureForTest(false);
    EXPECT_TRUE(changeFlags().listChanged("Person"));
    auto after = snapshot();
    after.remove(folder() + "Protokoll.txt");
    before.remove(folder() + "Protokoll.txt");
    EXPECT_TRUE(before == after) << "the previous files are untouched";
    changeFlags().clearAll();
    start();
    EXPECT_EQ(g.readOnly, 0) << "and read back";
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanyStart, DamagedFileStopsTheStartAndOffersItsCopy)
{
    start();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    QByteArray good = fileBytes(folder() + "Artikel");
    ASSERT_TRUE(writeBytes(folder() + "Artikel.old", good));
    ASSERT_TRUE(writeBytes(folder() + "Artikel", good.left(good.size() / 2)));

    prompts.expectMessage();  // the container's refusal
    prompts.answer("Beenden");
    start();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(g.readOnly, 1);
    EXPECT_EQ(fileBytes(folder() + "Artikel").size(), good.size() / 2) << "never overwritten";
    ClTavo::adr4c()->applicationShouldTerminate();

    prompts.expectMessage();
    prompts.answer("Sicherung laden");
    start();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(g.timerOn, 1);
    EXPECT_EQ(fileBytes(folder() + "Artikel"), good);
    EXPECT_TRUE(QFileInfo(folder() + "Artikel.defekt").isFile());
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanyStart, WeckerPasswordReachesEveryFile)
{
    start();
    prefSetObject(KEY("WeckerPW"), Value("Neu123"));
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);

    start();
    EXPECT_FALSE(prefHas(KEY("WeckerPW"))) << "used once, then removed";
    QString stored = dicString(secData, KEY("MasterPW"));
    EXPECT_TRUE(masterPasswordMatches("Neu123", stored));
    EXPECT_EQ(dicString(root("Artikel"), KEY("MasterPW")), stored);
    EXPECT_TRUE(changeFlags().listChanged("Faktur")) << "the files are saved at the next save";
    EXPECT_EQ(tavo.pwUnlocked, 0);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    for (const char* f : {"Buchungen", "Personen", "Artikel", "Fakturierung", "Preferences"})
        EXPECT_FALSE(fileBytes(folder() + f).contains("Neu123")) << f << ": never in the clear";

    start();
    EXPECT_EQ(ended, 0) << "the passwords of settings and files agree";
    EXPECT_EQ(g.timerOn, 1);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanyStart, FilesWithDifferentPasswordsEndTheStart)
{
    start();
    dicSetString(secData, KEY("MasterPW"), storedMasterPassword("eins"));
    Dict r = root("Buchung");
    dicSetString(r, KEY("MasterPW"), storedMasterPassword("zwei"));
    changeFlags().setListChanged("Buchung", true);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    prompts.expectMessage();
    start();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(prompts.shown.back().text, "Es sind nicht alle Dateien mit dem gleichen Passwort gespeichert worden!");
}
