/*
 * Checks which files the saver writes, in which order, and what it leaves behind when a save
 * fails, is refused or ends the program. Four RecordingModule objects stand for the data files and
 * append to one log shared with the settings and user-defaults callbacks, so a test can compare
 * the order across all of them. What needs writing comes from the global change flags, a missing
 * FileId or g.firstRunAfterUpdate. Writing also needs the lock, which SetUp takes for real. The
 * saving calls return true when the save failed or was stopped, and false otherwise.
 */
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/app/Saver.h"
#include "core/company/LockFile.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/ModuleSet.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/neighbours/SyncServices.h"
#include "core/shell/ModuleWindows.h"
#include "core/shell/ProgressWindow.h"
#include "support/Fakes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// A module that records what the saver did with it.
class RecordingModule : public RecordModule {
public:
    RecordingModule(QString name, std::vector<QString>* log) : name_(std::move(name)), log_(log) {}
    QString moduleName() const override { return name_; }
    void setUp() override {}
    IoResult load() override { return IoResult(); }
    // The suffix shows which kind of save ran: saveAllFiles(true) and quitting the program clean
    // with final set.
    void clean(bool final) override { log_->push_back(name_ + (final ? " clean final" : " clean")); }
    Dict rootDictionary() override { return root; }
    int64_t recordCount() const override { return 0; }
    IoValue<int64_t> pack() override
    {
        // Packing goes to events and not to log. Pointed at the progress window's list, it shows
        // where packing falls between the window's texts; left null, it records nothing.
        if (events) events->push_back(name_ + " pack");
        if (packFails) return {-1, IoResult::failure(QString())};
        return {packedBytes, IoResult()};
    }
    IoResult writeFile(const QString& path, bool backup) override
    {
        // Logged before the failure is looked at, so an entry means that the write was tried, not
        // that it succeeded.
        log_->push_back(name_ + " write " + QFileInfo(path).fileName() + (backup ? " .old" : ""));
        if (fail) return IoResult::failure("Die Platte ist voll");
        // A successful write puts the FileId back, so a module that was rewritten for lack of one
        // is not rewritten again by the next save.
        root.set(KEY("FileId"), Value(1));
        return IoResult();
    }
    IoResult writeCopy(const QString& path) override
    {
        log_->push_back(name_ + " copy " + QFileInfo(path).fileName());
        return IoResult();
    }
    // Starts with a FileId, because a module without one is written even when no flag is set, and
    // the tests that expect no write would fail.
    Dict root{{KEY("FileId"), Value(1)}};
    bool fail = false;
    bool packFails = false;
    int64_t packedBytes = 0;
    std::vector<QString>* events = nullptr;

private:
    QString name_;
    std::vector<QString>* log_;
};
// The progress window as a list of what it was told.
class RecordingProgress : public ProgressWindow {
public:
    void showTimebar(const QString& text, int type) override { events.push_back(QString("show %1 %2").arg(type).arg(text)); }
    // Steps of the bar are left out, so the exact event lists do not depend on how often progress
    // is reported.
    void doTimebar(double, const QString&) override {}
    void setUndetermined() override { events.push_back("undetermined"); }
    void hideTimebar(const QString& text) override { events.push_back("hide " + text); }
    std::vector<QString> events;
};
} // namespace

class SaverTest : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        // The change flags are global; one left set by another test would cause writes that this
        // test does not expect.
        changeFlags().clearAll();
        useDataFolder(dataFolder(), true);
        tavo.lockFd = takeLockFile(dataFolder());
        ASSERT_GE(tavo.lockFd, 0);
        // The order of adding is the order in which the saver writes, which the tests on failures
        // and on Save As rely on. Module and file names differ: Buchung writes Buchungen, Faktur
        // writes Fakturierung.
        for (const char* name : {"Buchung", "Person", "Artikel", "Faktur"}) {
            auto m = std::make_unique<RecordingModule>(name, &log);
            m->setFilepath(dataFolder() + (QString(name) == "Buchung" ? "Buchungen"
                                           : QString(name) == "Person" ? "Personen"
                                           : QString(name) == "Faktur" ? "Fakturierung" : "Artikel"));
            // The set owns the module; mods keeps a plain pointer for setting failures and sizes.
            // It has to be taken before the move empties m.
            mods[name] = m.get();
            modules.add(std::move(m));
        }
    }
    void TearDown() override
    {
        changeFlags().clearAll();
        releaseLockFile(tavo.lockFd);
        tavo.lockFd = -1;
        GlobalsFixture::TearDown();
    }
    // Each call makes a new Saver, so whatever lasts from one save to the next in these tests
    // lives in the globals and in this fixture. A save that is started and then waited for needs
    // one named Saver for both calls.
    Saver saver()
    {
        return Saver(modules, {[this](const QString& path, bool backup) {
                                   log.push_back(QString("prefs ") + QFileInfo(path).fileName() + (backup ? " .old" : ""));
                                   // Any prefsResult other than 0 makes the settings write fail,
                                   // with no message text of its own.
                                   return prefsResult == 0 ? IoResult() : IoResult::failure(QString());
                               },
                               [this] { log.push_back("user defaults"); return true; },
                               [this] { return backupFolder; }, {}, {}});
    }
    std::vector<QString> log;
    ModuleSet modules;
    std::map<QString, RecordingModule*> mods;
    int prefsResult = 0;
    QString backupFolder;
};

TEST_F(SaverTest, NothingChangedWritesOnlyTheSettings)
{
    // Set to 0 so that the check below can only pass if this save stamped the time.
    setLastSave(0);
    EXPECT_FALSE(saver().saveAllFiles(false));
    EXPECT_EQ(log, (std::vector<QString>{"prefs Preferences .old", "user defaults"}));
    EXPECT_GT(companyState().lastSave, 0);
    auto vat = prefArray(KEY("UmstArray"));
    ASSERT_EQ(vat.size(), 7);
    EXPECT_EQ(dicLong(vat.at(2).toDict(), KEY("UmstProz")), 1900);
}

TEST_F(SaverTest, ChangedListsDecideWhichFilesAreWritten)
{
    struct Case {
        const char* flag;
        const char* file;
    } cases[] = {{"Composition", "Buchung write Buchungen .old"}, {"Afa", "Buchung write Buchungen .old"},
                 {"AnredeBox", "Person write Personen .old"},     {"ArtklGroupBox", "Artikel write Artikel .old"},
                 {"Faktur", "Faktur write Fakturierung .old"}};
    for (const Case& c : cases) {
        log.clear();
        changeFlags().setListChanged(c.flag, true);
        EXPECT_FALSE(saver().saveAllFiles(true));
        // The four entries are the settings, the module's final clean, its write and the user
        // defaults. The size check comes first because the next lines read the log by index.
        ASSERT_EQ(log.size(), 4u) << c.flag;
        EXPECT_TRUE(log[1].endsWith("clean final")) << c.flag;
        EXPECT_EQ(log[2], c.file);
        EXPECT_FALSE(changeFlags().listChanged(c.flag)) << "cleared after writing";
    }
}

TEST_F(SaverTest, MissingFileIdOrUpdateRewrites)
{
    mods["Artikel"]->root.remove(KEY("FileId"));
    saver().saveAllFiles(false);
    EXPECT_EQ(std::count(log.begin(), log.end(), QString("Artikel write Artikel .old")), 1);
    log.clear();
    // Artikel has its FileId again from the write above, so four writes here can only come from
    // the update flag.
    g.firstRunAfterUpdate = 1;
    saver().saveAllFiles(false);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const QString& s) { return s.contains(" write "); }), 4)
        << "the first run of a newer version rewrites all four files";
    g.firstRunAfterUpdate = 0;
}

TEST_F(SaverTest, FailuresStopAndKeepTheFlags)
{
    changeFlags().setListChanged("Buchung", true);
    changeFlags().setListChanged("Person", true);
    changeFlags().setListChanged("Faktur", true);
    // The failing module sits in the middle: Buchung before it is written and loses its flag,
    // Person keeps its flag because the write failed, and Faktur keeps its flag because the save
    // never gets that far.
    mods["Person"]->fail = true;
    prompts.expectMessage();
    EXPECT_TRUE(saver().saveAllFiles(false));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Die Platte ist voll")) << "shown after the write, by the saver";
    EXPECT_FALSE(changeFlags().listChanged("Buchung"));
    EXPECT_TRUE(changeFlags().listChanged("Person"));
    EXPECT_TRUE(changeFlags().listChanged("Faktur")) << "later files are not written";
    EXPECT_EQ(std::count(log.begin(), log.end(), QString("Faktur write Fakturierung .old")), 0);

    log.clear();
    // The settings come first in a save. When they fail, the one log entry is that attempt, and
    // the modules still flagged from above are not touched.
    prefsResult = -1;
    EXPECT_TRUE(saver().saveAllFiles(false));
    EXPECT_EQ(log.size(), 1u) << "nothing after a failed settings write";
}

TEST_F(SaverTest, NoLockNoWriting)
{
    releaseLockFile(tavo.lockFd);
    tavo.lockFd = -1;
    EXPECT_FALSE(saver().saveAllFiles(false)) << "nothing needed saving";
    EXPECT_TRUE(log.empty()) << "settings are never written without the lock";
    // Without a change the missing lock goes unmentioned and the save returns false. With one the
    // user is asked, and even after the answer the save returns true and writes nothing.
    changeFlags().setListChanged("Person", true);
    prompts.answer("Weiter");
    EXPECT_TRUE(saver().saveAllFiles(false));
    EXPECT_TRUE(log.empty());
}

TEST_F(SaverTest, SaveAsWritesEverythingWithoutOldCopies)
{
    changeFlags().setListChanged("Person", true);
    // Save As copies all four files although only Person is flagged, and it skips the user
    // defaults. The flags stay because the company's own files are still out of date.
    backupFolder = dataFolder() + "Kopie";
    EXPECT_EQ(saver().saveAllFilesDest(), 0);
    EXPECT_EQ(log, (std::vector<QString>{"prefs Preferences", "Buchung copy Buchungen", "Person copy Personen",
                                         "Artikel copy Artikel", "Faktur copy Fakturierung"}));
    EXPECT_TRUE(changeFlags().listChanged("Person")) << "Save As clears no flag";
    // With no destination folder the call returns -1 instead of 0.
    backupFolder.clear();
    EXPECT_EQ(saver().saveAllFilesDest(), -1);
}

TEST_F(SaverTest, QuitWithoutSaving)
{
    // Once records were synchronized since the last save, quitting without saving is refused with
    // a message and no question.
    setSyncedSinceSave(true);
    prompts.expectMessage();
    EXPECT_FALSE(saver().quitNoSave());
    EXPECT_EQ(prompts.shown.back().text, "Beenden ohne Speichern ist nicht möglich, weil nach dem letzten Speichern "
                                         "Datensätze mit anderen Rechnern synchronisiert wurden")
        << "the menu item's name on this desktop, and no Mac";
    setSyncedSinceSave(false);
    EXPECT_TRUE(saver().quitNoSave()) << "nothing changed";
    // The successful call leaves the company read-only, which keeps the save at program end from
    // writing. It is reset here so that the next steps start from a writable company.
    EXPECT_EQ(companyState().readOnly, 1);
    setReadOnly(false);
    changeFlags().setListChanged("ArtklGroupBox", true);
    prompts.answer("Nein");
    EXPECT_FALSE(saver().quitNoSave());
    // Return keeps the changes: "Nein" is the default.
    prompts.pressReturn();
    EXPECT_FALSE(saver().quitNoSave());
    EXPECT_EQ(prompts.shown.back().text, "Wirklich ohne Speichern beenden?");
    EXPECT_EQ(prompts.shown.back().defaultButton(), "Nein");
    EXPECT_TRUE(changeFlags().listChanged("ArtklGroupBox"));
    // Only this answer discards the changes: the flag is cleared and the call returns true.
    prompts.answer("Ja");
    EXPECT_TRUE(saver().quitNoSave());
    EXPECT_FALSE(changeFlags().listChanged("ArtklGroupBox"));
}

TEST_F(SaverTest, QuitSavesFinallyAndKeepsTheLockFile)
{
    changeFlags().setListChanged("Faktur", true);
    EXPECT_EQ(saver().applicationShouldTerminate(), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), QString("Faktur clean final")), log.end());
    // The lock is given up after the save, since the save could not write without it.
    EXPECT_EQ(tavo.lockFd, -1);
    // The default passed is true, so false proves that the state was stored at quitting and is not
    // just missing.
    EXPECT_FALSE(prefBool(KEY("BuchungenOpen"), true)) << "open windows remembered";

    log.clear();
    setReadOnly(true);
    changeFlags().setListChanged("Faktur", true);
    EXPECT_EQ(saver().applicationShouldTerminate(), 1);
    EXPECT_TRUE(log.empty()) << "read-only: nothing saved";
    setReadOnly(false);
}

// The network's state of each partner is a number (0 offline), whatever kind
// of number it was stored as, and also where it was missing.
TEST_F(SaverTest, QuitSetsEveryClientOfflineAsTheNumberZero)
{
    // One client with a 64-bit number, one with a 32-bit number and one without the key.
    prefSetObject(KEY("ClientsArray"), Value(Array{Value(Dict{{KEY("ClientNo"), Value::int64(2)},
                                                             {KEY("Online"), Value::int64(2)}}),
                                                   Value(Dict{{KEY("ClientNo"), Value::int64(3)},
                                                             {KEY("Online"), Value::int32(1)}}),
                                                   Value(Dict{{KEY("ClientNo"), Value::int64(4)}})}));
    ASSERT_EQ(saver().applicationShouldTerminate(), 1);
    // Setting the state to 0 keeps the number type it had; where the key was missing it is added
    // as a 64-bit number.
    const ValueType kinds[] = {ValueType::Int64, ValueType::Int32, ValueType::Int64};
    const Array clients = prefArray(KEY("ClientsArray"));
    ASSERT_EQ(clients.size(), 3);
    for (int i = 0; i < clients.size(); ++i) {
        const Value* online = clients.at(i).toDict().find(KEY("Online"));
        ASSERT_NE(online, nullptr) << i;
        EXPECT_EQ(online->type(), kinds[i]) << i;
        EXPECT_EQ(online->toInt64(), 0) << i;
    }
}

TEST_F(SaverTest, TheStoringTextFollowsPackingWithThePackedLength)
{
    RecordingProgress progress;
    setProgressWindow(&progress);
    // On disk the old file is small; the packed dictionary is what counts.
    QFile old(dataFolder() + "Buchungen");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10, 'x'));
    old.close();
    // Megabytes are counted in millions and cut off, not rounded: 3,999,999 bytes show as 3 MB and
    // 12,000,000 as 12 MB. Counting in units of 1,048,576 would show 11 for the second.
    mods["Buchung"]->packedBytes = 3'999'999;
    mods["Buchung"]->events = &progress.events;
    mods["Faktur"]->packedBytes = 12'000'000;
    mods["Faktur"]->events = &progress.events;
    // The Regel list belongs to the file Buchungen, so this flag makes the Buchung module pack and
    // write.
    changeFlags().setListChanged("Regel", true);
    changeFlags().setListChanged("Faktur", true);
    EXPECT_FALSE(saver().saveAllFiles(false));
    // A plain save packs and writes one file before it packs the next. Person and Artikel have no
    // changes and open no window.
    EXPECT_EQ(progress.events,
              (std::vector<QString>{"show 1 Buchungen packen", "Buchung pack", "hide Buchungen sind gepackt",
                                    "show 1 Buchungen speichern (3 MB)", "hide Buchungen sind gesichert",
                                    "show 1 Fakturierung packen", "undetermined", "Faktur pack",
                                    "hide Fakturierung ist gepackt", "show 1 Fakturierung speichern (12 MB)",
                                    "hide Faktur ist gesichert"}));

    // Beside the event loop every file is packed before the first is written;
    // a later file that cannot be packed fails the save, the earlier one is written.
    progress.events.clear();
    log.clear();
    changeFlags().setListChanged("Regel", true);
    changeFlags().setListChanged("Faktur", true);
    {
        Saver beside = saver();
        EXPECT_FALSE(beside.startSaveAllFiles(false));
        EXPECT_FALSE(beside.waitForWrite());
    }
    EXPECT_EQ(progress.events,
              (std::vector<QString>{"show 1 Buchungen packen", "Buchung pack", "hide Buchungen sind gepackt",
                                    "show 1 Fakturierung packen", "undetermined", "Faktur pack",
                                    "hide Fakturierung ist gepackt", "show 1 Buchungen speichern (3 MB)",
                                    "hide Buchungen sind gesichert", "show 1 Fakturierung speichern (12 MB)",
                                    "hide Faktur ist gesichert"}));
    log.clear();
    mods["Faktur"]->packFails = true;
    changeFlags().setListChanged("Regel", true);
    changeFlags().setListChanged("Faktur", true);
    {
        Saver beside = saver();
        // The start already returns true because Faktur could not be packed, but the wait still
        // follows: Buchungen was packed and its write has to be completed, and the wait returns
        // true as well.
        EXPECT_TRUE(beside.startSaveAllFiles(false));
        EXPECT_TRUE(beside.waitForWrite());
    }
    // The entry is found in this process's own log, so with these modules the write ran here; one
    // made in a forked copy would not reach this vector.
    EXPECT_EQ(std::count(log.begin(), log.end(), QString("Buchung write Buchungen .old")), 1);
    EXPECT_FALSE(changeFlags().listChanged("Regel"));
    EXPECT_TRUE(changeFlags().listChanged("Faktur"));
    EXPECT_EQ(std::count(log.begin(), log.end(), QString("user defaults")), 0) << "the save failed";
    mods["Faktur"]->packFails = false;
    changeFlags().clearAll();

    // A dictionary that cannot be packed stops the save before anything is written.
    progress.events.clear();
    log.clear();
    // Packing comes before writing, so this failure leaves the file as it was and the flag set.
    mods["Buchung"]->packFails = true;
    changeFlags().setListChanged("Buchung", true);
    EXPECT_TRUE(saver().saveAllFiles(false));
    EXPECT_EQ(std::count(log.begin(), log.end(), QString("Buchung write Buchungen .old")), 0);
    EXPECT_TRUE(changeFlags().listChanged("Buchung"));
    EXPECT_EQ(progress.events.back(), "hide Buchungen sind gepackt") << "no window is left open";
    // The window is a local object, so the global pointer must not outlive this test.
    setProgressWindow(nullptr);
}

TEST_F(SaverTest, InfoLinesAreRefreshedAfterASave)
{
    class Lines : public ModuleWindows {
    public:
        bool exists(const QString&) const override { return true; }
        bool isVisible(const QString&) const override { return false; }
        QRect frame(const QString&) const override { return {}; }
        void open(const QString&) override {}
        // The suffix records whether the own-only setting was on at the moment of the refresh,
        // which the name alone would not show.
        void showInfoline(const QString& name) override { refreshed << name + (ownOnly ? " (eigene)" : ""); }
        QStringList refreshed;
        bool ownOnly = false;
    } lines;
    class Books : public InertBookkeepingServices {
    public:
        explicit Books(bool* flag) : flag_(flag) {}
        // Writes straight into Lines::ownOnly, joining the two fakes: the saver's call to the
        // bookkeeping service becomes visible in the next refreshed name.
        void setOwnInfolineOnly(bool on) override { *flag_ = on; }
        bool* flag_;
    } books(&lines.ownOnly);
    setModuleWindows(&lines);
    setBookkeepingServices(&books);
    EXPECT_FALSE(saver().saveAllFiles(false));
    // Nothing was changed and no window is visible, yet all eight lines are refreshed. Only Konten
    // carries the suffix, so the setting has to be switched on just before it and off again before
    // Profit.
    EXPECT_EQ(lines.refreshed, (QStringList{"Buchungen", "Personen", "Artikel", "Regel", "Fakturierung",
                                            "Konten (eigene)", "Profit", "AfA"}));
    setModuleWindows(nullptr);
    setBookkeepingServices(nullptr);
}
