/*
 * Runs whole program starts and ends against a real data folder and checks what is left on disk
 * and in memory. A test calls start(), changes settings, flags or files, lets
 * applicationShouldTerminate() save and quit, and starts again to see what is read back. Answers
 * to questions are queued in prompts before the call that asks them, and ended adds up over the
 * starts of a test. The sync, mail and shell services are local objects put in by pointer, so they
 * are taken out again before they go.
 */
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/ClTavo.h"
#include "core/app/InitGlobals.h"
#include "core/app/SupportMail.h"
#include "core/company/LockFile.h"
#include "core/company/MasterPassword.h"
#include "core/container/BlockDescriptor.h"
#include "core/container/BlockIO.h"
#include "core/files/AtomicWrite.h"
#include "core/mail/MailHandover.h"
#include "core/messages/MessageBoxes.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/TableModule.h"
#include "core/neighbours/InertSyncServices.h"
#include "core/settings/SaveUserDefaults.h"
#include "core/settings/SecData.h"
#include "core/shell/AppShell.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "support/KeptMail.h"
#include "support/ProgramStartFixture.h"

#include <QDirIterator>
#include <QtEndian>
#include <gtest/gtest.h>

class CompanyStart : public ProgramStartFixture {
protected:
    // Every file of the data folder with its contents.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        // Hidden files and subfolders count too, so comparing two snapshots also finds a temporary
        // file left behind or a file that has vanished.
        QDirIterator it(folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString p = it.next();
            files.insert(p, fileBytes(p));
        }
        return files;
    }
    Dict root(const char* module) { return ClTavo::adr4c()->modules().module(module)->rootDictionary(); }
};

TEST_F(CompanyStart, FirstAndSecondStart)
{
    start();
    EXPECT_EQ(companyState().dataPath, folder());
    EXPECT_EQ(companyState().timerOn, 1);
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
    // The id was missing after the start and is there now: saving gives it. It is kept to show
    // that the second start reads the same one back and makes no new one.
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
    // The first run has to end before the lock can be taken below, as its own hold on the folder
    // would refuse it.
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    int other = takeLockFile(folder());  // another program holds the folder
    ASSERT_GE(other, 0);
    auto before = snapshot();
    prompts.answer("Beenden");
    start();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(companyState().readOnly, 1);
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1) << "read-only: quits without saving";
    auto after = snapshot();
    // The log is the one file that may change in a read-only run, so it is left out on both sides.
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
    // The first run rewrites every file when it quits. This second start gives a settled folder,
    // in which only the two lists flagged below are due for saving.
    start();
    auto before = snapshot();
    changeFlags().setListChanged("Person", true);
    changeFlags().setListChanged("Faktur", true);
    // The disk fills up while the persons are written: the settings are saved, the persons and the later files not.
    setAtomicWriteHookForTest([](const QString& path, AtomicWriteStep s) {
        return s == AtomicWriteStep::TempWritten && QFileInfo(path).fileName() == "Personen" ? ENOSPC : 0;
    });
    prompts.expectMessage();
    // true means that something could not be saved, the opposite of what one may expect from a
    // save.
    EXPECT_TRUE(ClTavo::adr4c()->saveAllFiles(false)) << "the failure is reported";
    setAtomicWriteHookForTest(nullptr);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("„%1Personen“\n\nkann nicht gespeichert werden:\nKein Speicherplatz "
                                                    "auf dem Datenträger.")
                                         .arg(folder()));
    // Both flags have to stay: "Personen" failed and "Fakturierung" was not reached, so the next
    // save must try both again.
    EXPECT_TRUE(changeFlags().listChanged("Person"));
    EXPECT_TRUE(changeFlags().listChanged("Faktur"));
    auto after = snapshot();
    // The settings are written before the persons, so they and their .old copy differ rightly, and
    // the log grows.
    for (const char* f : {"Protokoll.txt", "Preferences", "Preferences.old"}) {
        after.remove(folder() + f);
        before.remove(folder() + f);
    }
    EXPECT_TRUE(before == after) << "the previous files are untouched";
    // No save has cleared the flags, so it is done by hand before the files are read anew.
    changeFlags().clearAll();
    start();
    EXPECT_EQ(companyState().readOnly, 0) << "and read back";
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanyStart, DamagedFileStopsTheStartAndOffersItsCopy)
{
    start();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    QByteArray good = fileBytes(folder() + "Artikel");
    ASSERT_TRUE(writeBytes(folder() + "Artikel.old", good));
    // Half a file beside a whole copy: the start can tell the damage and has something to offer in
    // its place.
    ASSERT_TRUE(writeBytes(folder() + "Artikel", good.left(good.size() / 2)));

    // One question that names the reason: no box of the container before it.
    prompts.answer("Beenden");
    start();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QStringLiteral("„%1Artikel“\n\n").arg(folder())))
        << prompts.shown[0].text.toStdString();
    EXPECT_TRUE(prompts.shown[0].text.contains("Soll die Sicherungskopie „Artikel.old“ geladen werden?"));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(companyState().readOnly, 1);
    EXPECT_EQ(fileBytes(folder() + "Artikel").size(), good.size() / 2) << "never overwritten";
    // Ends the refused run, which is read-only and so saves nothing; the half file is still there
    // for the next start.
    ClTavo::adr4c()->applicationShouldTerminate();

    prompts.answer("Sicherung laden");
    start();
    // Still 1 from the first start: loading the copy lets this one go on.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(companyState().timerOn, 1);
    // The copy has taken the file's place, and the damaged file is kept under a name of its own.
    EXPECT_EQ(fileBytes(folder() + "Artikel"), good);
    EXPECT_TRUE(QFileInfo(folder() + "Artikel.defekt").isFile());
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

// A "Personen" of under 2 KB claiming 8,388,600 records of one byte: the start
// refuses it without taking the memory, ends, and the file is never written over.
TEST_F(CompanyStart, HostileFileEndsTheStartAndStaysAsItIs)
{
    start();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    QByteArray file = fileBytes(folder() + "Personen");
    // The first table's descriptor follows the header, coded: give it the hostile count and record size.
    RecordListHeader plain;
    BlockDescriptor d;
    d.count = 8'388'600;
    d.recordSize = 1;
    uint8_t raw[1024];
    d.toBytes(raw);
    // The first 64 bytes, the file header, stay genuine, so that the start gets as far as the
    // descriptor.
    QByteArray hostile = file.left(64);
    ASSERT_TRUE(compress(&plain, hostile, 1024, raw).ok());
    // The records block really holds the claimed 8,388,600 bytes, all zero, which shrink to very
    // little. So the claim agrees with its block, and only its size gives it away. The temporary
    // array lives until the call is over.
    ASSERT_TRUE(compress(&plain, hostile, d.count, reinterpret_cast<const uint8_t*>(QByteArray(d.count, '\0').constData())).ok());
    // Despite its name this is the place just behind the first descriptor. Its block starts at 64
    // with 12 bytes of its own, and the coded length is the number at 68; a length of 100 would
    // give 64 + 12 + 100 = 176.
    const qsizetype firstDescriptor = 64 + 12 + qFromLittleEndian<int32_t>(file.constData() + 68);
    hostile += file.mid(firstDescriptor);  // the original (empty) first table had no records block
    ASSERT_LT(hostile.size(), 16384);  // the default persons come with their lists
    ASSERT_TRUE(writeBytes(folder() + "Personen", hostile));
    // With a copy present the start would offer to load it; without one a plain message is due.
    // The end of the test also checks that no copy of the hostile file was made.
    QFile::remove(folder() + "Personen.old");

    prompts.expectMessage();
    start();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("„%1Personen“\n\nist keine Datei dieses Programms oder beschädigt!").arg(folder()));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(companyState().readOnly, 1);
    // No room was ever taken for the claimed records.
    EXPECT_EQ(recordList(ListPersonLegacy).capacity, 0);
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    EXPECT_EQ(fileBytes(folder() + "Personen"), hostile) << "never written over";
    EXPECT_FALSE(QFile::exists(folder() + "Personen.old"));
}

TEST_F(CompanyStart, WeckerPasswordReachesEveryFile)
{
    start();
    // Only stored here; the setting is saved at quitting and takes effect at the next start.
    prefSetObject(KEY("WeckerPW"), Value("Neu123"));
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);

    start();
    EXPECT_FALSE(prefHas(KEY("WeckerPW"))) << "used once, then removed";
    QString stored = dicString(secData, KEY("MasterPW"));
    EXPECT_TRUE(masterPasswordMatches("Neu123", stored));
    // The very same stored form has to be in the settings and in the files, since a start compares
    // them and ends when they differ.
    EXPECT_EQ(dicString(root("Artikel"), KEY("MasterPW")), stored);
    EXPECT_TRUE(changeFlags().listChanged("Faktur")) << "the files are saved at the next save";
    EXPECT_EQ(tavo.pwUnlocked, 0);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    for (const char* f : {"Buchungen", "Personen", "Artikel", "Fakturierung", "Preferences"})
        EXPECT_FALSE(fileBytes(folder() + f).contains("Neu123")) << f << ": never in the clear";

    // A third start reads what the second one saved and so shows that no file was left with the
    // old password.
    start();
    EXPECT_EQ(ended, 0) << "the passwords of settings and files agree";
    EXPECT_EQ(companyState().timerOn, 1);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanyStart, FilesWithDifferentPasswordsEndTheStart)
{
    start();
    dicSetString(secData, KEY("MasterPW"), storedMasterPassword("eins"));
    Dict r = root("Buchung");
    // Dictionaries are shared and not copied, so setting the password through r changes the
    // module's own data, which is then saved with "zwei" while the settings hold "eins".
    dicSetString(r, KEY("MasterPW"), storedMasterPassword("zwei"));
    changeFlags().setListChanged("Buchung", true);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    prompts.expectMessage();
    start();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(prompts.shown.back().text, "Es sind nicht alle Dateien mit dem gleichen Passwort gespeichert worden!");
}

// Without a start password the files are read while the windows' interfaces
// load; with one, no file is read before the password is given.
TEST_F(CompanyStart, AStartPasswordIsAskedBeforeAnyDataFileIsRead)
{
    start();
    prefSetObject(KEY("WeckerPW"), Value("geheim"));  // becomes every file's password
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    start();
    // This takes a run of its own: the start before it turned the setting into the password, and
    // only now can the password be demanded at the start.
    dicSetBool(secData, KEY("StartOnlyWithPW"), true);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);

    // No password at all, as when the question is cancelled: the start has to end.
    prompts.enterPassword(std::nullopt);
    start();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(prompts.done());
    int modules = 0;
    for (const auto& m : ClTavo::adr4c()->modules().all()) {
        // Modules without a data file are passed over. The count of 4 below keeps the loop from
        // succeeding without having looked at one.
        if (const auto* t = dynamic_cast<const TableModule*>(m.get())) {
            ++modules;
            EXPECT_FALSE(t->readingStarted()) << t->filepath().toStdString();
        }
    }
    EXPECT_EQ(modules, 4);

    prompts.enterPassword(QStringLiteral("geheim"));
    start();
    EXPECT_EQ(ended, 1) << "no other end";
    EXPECT_EQ(companyState().timerOn, 1);
    EXPECT_TRUE(root("Faktur").contains(KEY("FileId"))) << "the files were read after the password";
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanyStart, NetworkStartsWithTheCompanysPort)
{
    class Endpoint : public InertSyncServices {
    public:
        bool createSyncServer(int64_t port) override
        {
            // Noted before the answer is given, so that the port of a refused server can be
            // checked as well.
            ports.push_back(port);
            return canCreate;
        }
        void startConnection() override { ++starts; }
        std::vector<int64_t> ports;
        bool canCreate = true;
        int starts = 0;
    } sync;
    setSyncServices(&sync);
    struct Case {
        // A usable port such as 5000 is kept; 46 and 65536, one above the highest TCP port, give
        // way to 46412. The last case also lets the server fail.
        int64_t stored, want;
        bool canCreate;
    } cases[] = {{46, 46412, true}, {5000, 5000, true}, {65536, 46412, true}, {70000, 46412, false}};
    for (const Case& c : cases) {
        start();
        prefSetLong(KEY("ClientServer"), 1);
        prefSetLong(KEY("TcpPort"), c.stored);
        ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
        // From the second case on, the start at the top of the loop already finds the network
        // switched on and calls the endpoint, so the notes are emptied before the start that
        // counts.
        sync.ports.clear();
        sync.starts = 0;
        sync.canCreate = c.canCreate;
        start();
        EXPECT_EQ(sync.ports, std::vector<int64_t>{c.want}) << c.stored;
        EXPECT_EQ(sync.starts, c.canCreate ? 1 : 0) << "no endpoint, nothing to start";
        EXPECT_EQ(companyState().timerOn, 1) << "the start goes on without a server";
    }
    // The line comes from the last case, the one whose server could not be created.
    QFile log(folder() + "Protokoll.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("startServer: server == nil"));
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    setSyncServices(nullptr);
}

TEST_F(CompanyStart, SupportMailSendsCopiesAndKeepsTheBackups)
{
    KeptMail mailer;
    setMailHandover(&mailer);
    // Two starts are needed: the first run's quitting makes the .old files, whose survival is
    // checked below.
    start();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    start();
    // An unsaved change, so that the mail has to save before it takes its copies.
    changeFlags().setListChanged("Person", true);
    const QByteArray oldPersons = fileBytes(folder() + "Personen.old");
    ASSERT_FALSE(oldPersons.isEmpty());

    ClTavo::adr4c()->sendEmailWithFiles(false);
    ASSERT_EQ(mailer.mails.size(), 1u);
    const MailRequest& m = mailer.mails[0];
    EXPECT_EQ(m.subject, "Tavolin2 26.5 Daten");
    EXPECT_EQ(m.recipients, "support@tavolin2.de");
    EXPECT_TRUE(m.body.endsWith('\n'));
    QStringList names;
    for (const QString& a : m.attachments) names << QFileInfo(a).fileName();
    EXPECT_EQ(names, (QStringList{"Buchungen", "Personen", "Artikel", "Fakturierung", "Preferences", "Protokoll.txt"}));
    // The five data files are compared; the log is last in the list and is not checked here.
    for (const QString& a : m.attachments.mid(0, 5)) {
        EXPECT_TRUE(a.startsWith(supportCopyFolder())) << "a copy, not the company's file";
        EXPECT_EQ(fileBytes(a), fileBytes(folder() + QFileInfo(a).fileName())) << "taken after the save";
    }
    EXPECT_FALSE(changeFlags().listChanged("Person")) << "saved first";
    EXPECT_NE(fileBytes(folder() + "Personen.old"), fileBytes(folder() + "Personen"))
        << "the previous version stays beside the file";

    // With the Master switch the files themselves go, and the form folder.
    g.master = 1;
    ClTavo::adr4c()->sendEmailWithFiles(false);
    // The switch is global, so it is set back before a check that could leave the test.
    g.master = 0;
    ASSERT_EQ(mailer.mails.size(), 2u);
    EXPECT_EQ(mailer.mails[1].attachments.first(), folder() + "Buchungen");
    EXPECT_TRUE(mailer.mails[1].attachments.contains(folder() + "Formate"));
    setMailHandover(nullptr);
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanyStart, NewFileIdAsksAndRenewsEveryFile)
{
    start();
    // A new company has no id until it is saved, so one run has to end before there is an id to
    // renew.
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    start();
    const int64_t before = dicLong(root("Artikel"), KEY("FileId"));
    ASSERT_NE(before, 0);
    prompts.pressEscape();
    ClTavo::adr4c()->newFileID();
    EXPECT_EQ(dicLong(root("Artikel"), KEY("FileId")), before) << "Escape cancels";
    prompts.pressReturn();
    ClTavo::adr4c()->newFileID();
    EXPECT_EQ(dicLong(root("Artikel"), KEY("FileId")), before) << "so does Return";
    EXPECT_EQ(prompts.shown.back().defaultButton(), "Abbrechen");
    prompts.answer("Neue Datei-ID");
    ClTavo::adr4c()->newFileID();
    // Agreeing only removes the old id and marks each file as changed; the new id is given by the
    // save that follows.
    for (const char* m : {"Buchung", "Person", "Artikel", "Faktur"}) {
        EXPECT_FALSE(root(m).contains(KEY("FileId"))) << m;
        EXPECT_TRUE(changeFlags().listChanged(m)) << m;
    }
    EXPECT_FALSE(ClTavo::adr4c()->saveAllFiles(false));
    // A missing id would differ from the old one too, so it is checked on its own that there is
    // one.
    EXPECT_NE(dicLong(root("Artikel"), KEY("FileId")), 0);
    EXPECT_NE(dicLong(root("Artikel"), KEY("FileId")), before) << "a new identity at the next save";
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}

TEST_F(CompanyStart, ClearingTheSyncFlagsAsksOnceAndReturnKeepsThem)
{
    class Counting : public InertSyncServices {
    public:
        void clearSyncFlags() override { ++cleared; }
        int cleared = 0;
    } sync;
    setSyncServices(&sync);
    prompts.pressReturn();
    ClTavo::adr4c()->clearSyncFlags();
    EXPECT_EQ(sync.cleared, 0) << "Return answers \"Nein\"";
    EXPECT_EQ(prompts.shown.back().defaultButton(), "Nein");
    EXPECT_EQ(prompts.shown.back().escapeButton(), "Nein");
    prompts.answer("Ja");
    ClTavo::adr4c()->clearSyncFlags();
    EXPECT_EQ(sync.cleared, 1);
    // Two calls and two questions in all, so neither call asked a second time.
    EXPECT_EQ(prompts.shown.size(), 2u) << "one question each time";
    setSyncServices(nullptr);
}

TEST(Commands, AFileFromTheCommandLineGoesToTheEditor)
{
    class Shell : public InertAppShell {
    public:
        // Marks a path opened as a new calculation with " neu", so the bare path expected below
        // also proves that newCalc was false.
        void openTextFile(const QString& path, bool newCalc) override { opened << path + (newCalc ? " neu" : ""); }
        QStringList opened;
    } shell;
    setAppShell(&shell);
    EXPECT_TRUE(ClTavo::adr4c()->applicationOpenFile("/daten/Brief.rtf"));
    EXPECT_EQ(shell.opened, QStringList{"/daten/Brief.rtf"});
    setAppShell(nullptr);
}
