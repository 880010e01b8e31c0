/*
 * Checks what opening a company's data folder sets up: first-time settings, VAT rates, the folders
 * for documents, the lock and the removal of leftovers. Most tests prepare preferences or files,
 * call iniDataFolderDepend() and then read the globals tavo and prefs, which that call fills. The
 * lock it takes stays in tavo.lockFd until it is released, at the latest in TearDown(). Two
 * further tests cover the copying of default files and the message about recurring bookings that
 * are due.
 */
#include "core/access/FolderBookmark.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/company/FolderSetup.h"
#include "core/company/LockFile.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/shell/MessageWindow.h"
#include "core/units/DayNumbers.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

class FolderSetup : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        // The company's folder lies one level below dataFolder(), so that the tests can put other
        // folders beside it, outside the company's data.
        useDataFolder(folder());
        QDir().mkpath(folder());
        // An installation whose default data folder is empty.
        QDir().mkpath(dataFolder() + "Installation/Data");
        // An environment variable belongs to the whole process and outlives the test, which is why
        // TearDown() removes it.
        qputenv("TAVOLIN2_RESOURCES", (dataFolder() + "Installation").toUtf8());
    }
    void TearDown() override
    {
        // Released before the base class clears up, and set to -1 so that no later code takes the
        // old number for a lock still held.
        releaseLockFile(tavo.lockFd);
        tavo.lockFd = -1;
        qunsetenv("TAVOLIN2_RESOURCES");
        GlobalsFixture::TearDown();
    }
    // The company's data folder.
    QString folder() const { return dataFolder() + "Daten/"; }
};

TEST_F(FolderSetup, NewCompanyGetsDefaultsFoldersAndLock)
{
    // The preferences are still untouched here, which makes this a new company.
    iniDataFolderDepend();
    EXPECT_EQ(prefArray(KEY("FaktColorArray")).size(), 16);
    EXPECT_EQ(dicLong(prefs, KEY("AutosaveMinuten")), 15);
    EXPECT_EQ(dicDouble(prefs, KEY("EuroFaktor")), 1.08);
    EXPECT_EQ(dicString(prefs, KEY("SymbolEuro")), "€");
    // This default is built from the data folder, so it differs from company to company.
    EXPECT_EQ(dicString(prefs, KEY("DefGrafik1Path")), folder() + "Firmen_Logo.pdf");
    EXPECT_EQ(dicString(prefs, KEY("BankXZweck")), "Rechnung Nr. <FRECHNR> vom <FRECHDATUM>");
    EXPECT_EQ(dicLong(prefs, KEY("FaktTimeEnd")), 65535);
    const int16_t rates[7] = {0, 700, 1900, 240, 760, 1000, 2000};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tavo.mwst[i], rates[i]);
    EXPECT_EQ(tavo.pdfPath, folder() + "PDFs/");
    EXPECT_EQ(tavo.anhangPath, folder() + "Anhänge/");
    for (const char* d : {"PDFs", "Anhänge", "Formate/Konten", "Formate/Gewinn"})
        EXPECT_TRUE(QFileInfo(folder() + d).isDir()) << d;
    EXPECT_GE(tavo.lockFd, 0);
    EXPECT_EQ(companyState().noWrite, 0);
}

TEST_F(FolderSetup, FirstTimeDefaultsOnlyOnce)
{
    iniDataFolderDepend();
    // 30 differs from the default of 15, so a second round of defaults would be noticed.
    prefSetLong(KEY("AutosaveMinuten"), 30);
    prefArray(KEY("FaktColorArray")).clear();  // an emptied colour list is no new company
    iniDataFolderDepend();
    EXPECT_EQ(dicLong(prefs, KEY("AutosaveMinuten")), 30);

    // A company of an older program: settings without the marker and with colours.
    prefs = Dict();
    prefArray(KEY("FaktColorArray")).append(Value(Color{1, 0, 0, 1}));
    prefSetLong(KEY("AutosaveMinuten"), 5);
    // Defaults are given only if the marker is missing and the colour list is empty as well. Here
    // the marker is missing but there is one colour, so the 5 minutes stay, and the marker is set
    // for the next start.
    iniDataFolderDepend();
    EXPECT_EQ(dicLong(prefs, KEY("AutosaveMinuten")), 5);
    EXPECT_TRUE(dicBool(prefs, KEY("FirstTimeDefaults")));
}

TEST_F(FolderSetup, VatTableFromTheSettings)
{
    Array vat;
    // Three entries for a table of seven: places 0 to 2 come from the settings, places 3 to 6 keep
    // what they had.
    for (int r : {0, 500, 1600}) vat.append(Value(Dict{{KEY("UmstProz"), Value::int64(r)}}));
    prefSetObject(KEY("UmstArray"), Value(vat));
    iniDataFolderDepend();
    EXPECT_EQ(tavo.mwst[1], 500);
    EXPECT_EQ(tavo.mwst[2], 1600);
    EXPECT_EQ(tavo.mwst[3], 240) << "a short table keeps the default rates";
}

TEST_F(FolderSetup, RememberedFolders)
{
    QDir().mkpath(dataFolder() + "woanders");
    prefSetObject(KEY("PdfPath"), Value(dataFolder() + "woanders"));
    iniDataFolderDepend();
    // Remembered without a slash at the end, but kept with one, since file names are appended
    // directly to the path.
    EXPECT_EQ(tavo.pdfPath, dataFolder() + "woanders/");
    releaseLockFile(tavo.lockFd);
    prefSetObject(KEY("PdfPath"), Value(dataFolder() + "gibtsnicht"));
    iniDataFolderDepend();
    EXPECT_EQ(tavo.pdfPath, folder() + "PDFs/") << "a vanished folder falls back to the default";
}

TEST_F(FolderSetup, DefaultFilesAreCopiedWhenMissing)
{
    QTemporaryDir source;
    QDir(source.path()).mkpath("Formate/Gewinn");
    for (const char* name : {"Buchungen", "Personen", "Formate/Gewinn/Bilanz.Form"}) {
        QFile f(source.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("neu");
    }
    // One of the three source files exists already with other contents, which shows whether the
    // copying overwrites.
    QFile existing(folder() + "Personen");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("alt");
    // Closed before the copying, because QFile buffers what it writes.
    existing.close();
    copyDefaultFiles(source.path());
    auto read = [&](const char* n) {
        QFile f(folder() + n);
        // A file that was not copied reads as empty, so the comparison fails instead of the test
        // breaking off.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(read("Buchungen"), "neu");
    EXPECT_EQ(read("Personen"), "alt") << "existing files are kept";
    EXPECT_EQ(read("Formate/Gewinn/Bilanz.Form"), "neu");
    // The list is longer than the three files in the source, so a source that lacks some of them
    // is no error. Only a missing folder, as below, brings the message.
    EXPECT_EQ(defaultFileNames().size(), 17);

    prompts.expectMessage();
    copyDefaultFiles(dataFolder() + "keinOrdner");
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("keine Demo-Dateien")));
}

TEST_F(FolderSetup, LockHeldElsewhereAsks)
{
    // A lock taken directly by the test plays the other program. It conflicts although both are in
    // the same process.
    int other = takeLockFile(folder());
    bool ended = false;
    setEndProgramWithoutSaving([&] { ended = true; });
    prompts.answer("Weiter");
    iniDataFolderDepend();
    // "Weiter" carries on without the lock: the descriptor stays negative and the program is not
    // ended.
    EXPECT_LT(tavo.lockFd, 0);
    EXPECT_FALSE(ended);
    // The handler refers to the local variable "ended", so it must be removed before the test
    // returns.
    setEndProgramWithoutSaving(nullptr);
    releaseLockFile(other);
}

// What a kill in the middle of a save left behind goes at the next start, but
// only while this program holds the lock: another one may be writing them.
TEST_F(FolderSetup, StaleTemporaryFilesGoOnlyUnderTheLock)
{
    // An ASSERT inside a lambda leaves only the lambda, not the test.
    auto put = [](const QString& p) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'r'));
    };
    // Two forms of leftover name, both starting with a dot and the name of a data file: one with
    // ".tmp-" before the random part, one without.
    const QString stale = folder() + ".Buchungen.tmp-Ab12Cd", earlier = folder() + ".Personen.x1Y2z3";
    put(stale);
    put(earlier);
    // An ordinary file of the user's, which must outlast both starts.
    put(folder() + "Notizen.txt");

    int other = takeLockFile(folder());
    setEndProgramWithoutSaving([] {});
    prompts.answer("Weiter");
    iniDataFolderDepend();
    setEndProgramWithoutSaving(nullptr);
    EXPECT_LT(tavo.lockFd, 0);
    EXPECT_TRUE(QFile::exists(stale)) << "not ours to remove while another program holds the folder";
    // Without this the next start would find the folder locked again and ask, with no answer
    // prepared.
    releaseLockFile(other);

    iniDataFolderDepend();
    // ASSERT, because the removal is expected only if the lock was really obtained.
    ASSERT_GE(tavo.lockFd, 0);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_FALSE(QFile::exists(earlier));
    EXPECT_TRUE(QFile::exists(folder() + "Notizen.txt"));
}

TEST_F(FolderSetup, AFolderInTheTrashGivesNoFolder)
{
    // Folders remembered in the settings that the user has since moved to the trash.
    const QString trashed = dataFolder() + ".Trash/PDFs/";
    // The second form is the trash on a separate volume, where the deleted things lie in a "files"
    // folder.
    const QString volumeTrash = dataFolder() + ".Trash-1000/files/Anhänge/";
    QDir().mkpath(trashed);
    QDir().mkpath(volumeTrash);
    prefSetBookmark(KEY("PdfPath"), trashed);
    prefSetBookmark(KEY("AnhangPath"), volumeTrash);
    prefSetBookmark(KEY("JobsPath"), trashed);
    iniDataFolderDepend();
    // Unlike a vanished folder, which falls back to the default, one in the trash leaves the path
    // empty. The closing slash must not be added to an empty path, since that would name the root
    // of the file system.
    EXPECT_EQ(tavo.pdfPath, "") << "never \"/\"";
    EXPECT_EQ(tavo.anhangPath, "");
    EXPECT_EQ(tavo.jobsPath, "");
    EXPECT_FALSE(QFileInfo::exists(folder() + "PDFs")) << "nothing created in its place";
}

TEST_F(FolderSetup, DueRecurringBookingsAreTold)
{
    struct Rule {
        bool deleted, due;
        QDate date, lastPosted;  // lastPosted invalid: never posted
    };
    // Answers from the rules table below, in place of the real bookkeeping.
    class Books : public InertBookkeepingServices {
    public:
        int64_t regelCount() override { return int64_t(rules.size()); }
        bool isRegelDeleted(int64_t i) override { return rules[size_t(i)].deleted; }
        uint16_t regelDay(int64_t i) override { return uint16_t(dayNumberOfQDate(rules[size_t(i)].date)); }
        uint16_t regelLastBuchDay(int64_t i) override
        {
            QDate d = rules[size_t(i)].lastPosted;
            // Day 0 stands for "never posted".
            return d.isValid() ? uint16_t(dayNumberOfQDate(d)) : 0;
        }
        bool regelIsDue(int64_t i, int month, int year) override
        {
            // Checked inside the fake: the caller has to pass the month and year of the day it was
            // asked about, 10 February 2026.
            EXPECT_EQ(month, 2);
            EXPECT_EQ(year, 2026);
            return rules[size_t(i)].due;
        }
        std::vector<Rule> rules;
    } books;
    // Two of the six count, the first and the last. Each of the others drops out for a reason of
    // its own. The first counts on the 10th although the 28th is still to come.
    books.rules = {
        {false, true, QDate(2025, 1, 31), QDate(2026, 1, 31)},   // the 31st falls on 28 February: due
        {false, true, QDate(2025, 3, 15), QDate(2026, 2, 15)},   // posted this month already
        {false, true, QDate(2025, 3, 15), QDate()},              // never posted: not counted
        {true, true, QDate(2025, 3, 15), QDate(2026, 1, 15)},    // deleted
        {false, false, QDate(2025, 3, 15), QDate(2025, 12, 15)}, // not due this month
        {false, true, QDate(2025, 3, 1), QDate(2026, 1, 1)},     // due
    };
    setBookkeepingServices(&books);
    EXPECT_EQ(dueRecurringBookings(QDate(2026, 2, 10)), 2);

    class Lines : public MessageWindow {
    public:
        void appendLine(const QString& text, const QColor&) override { lines << text; }
        void bringToFront() override {}
        QStringList lines;
    } messages;
    setMessageWindow(&messages);
    // openWindows() takes no date, so the day is fixed here to get the same two bookings as above.
    setToday(QDate(2026, 2, 10));
    openWindows();
    EXPECT_EQ(messages.lines, QStringList{"2 regelmäßige Buchungen sind fällig"});
    // Both objects are locals of this test, so the global pointers are cleared before they go.
    setMessageWindow(nullptr);
    setBookkeepingServices(nullptr);
}
