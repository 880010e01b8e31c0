// A save whose files are written beside the event loop, through the real
// saver and the data-file modules: what the file holds, which lists stay
// marked, quitting meanwhile and a write that fails.
#include "core/app/Saver.h"
#include "core/files/AtomicWrite.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/DataFileModules.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/state/SyncState.h"
#include "core/tables/RecordLists.h"
#include "support/Fakes.h"
#include "support/SaverFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds the writer of one file at its first step until the test lets it go.
// The writer may be a copy of this process, so the gate is made of files: the
// writer marks "entered" and waits for "open"; each write adds a byte to "writes".
class WriteGate {
public:
    explicit WriteGate(QString fileName) : fileName_(std::move(fileName))
    {
        const QString dir = dir_.path() + QLatin1Char('/');
        entered_ = QFile::encodeName(dir + "entered");
        open_ = QFile::encodeName(dir + "open");
        writes_ = QFile::encodeName(dir + "writes");
        setAtomicWriteHookForTest([this](const QString& path, AtomicWriteStep step) {
            if (step != AtomicWriteStep::TempCreated || !path.endsWith(QLatin1Char('/') + fileName_)) return 0;
            const int fd = ::open(writes_.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            const bool first = fd >= 0 && ::lseek(fd, 0, SEEK_END) == 0;
            if (fd >= 0) {
                [[maybe_unused]] ssize_t n = ::write(fd, "w", 1);
                ::close(fd);
            }
            if (!first) return 0;
            ::close(::open(entered_.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
            for (int waited = 0; ::access(open_.constData(), F_OK) != 0; waited += 2) {
                if (waited > 30000) return EIO;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return 0;
        });
    }
    ~WriteGate()
    {
        open();
        setAtomicWriteHookForTest(nullptr);
    }
    // Waits until the writer stands at the gate.
    bool waitEntered()
    {
        for (int waited = 0; ::access(entered_.constData(), F_OK) != 0; waited += 2) {
            if (waited > 30000) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void open() { ::close(::open(open_.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)); }
    int writes() const { return int(QFileInfo(QFile::decodeName(writes_)).size()); }

private:
    QString fileName_;
    QTemporaryDir dir_;
    QByteArray entered_, open_, writes_;
};

bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

class BackgroundSave : public SaverFixture {
protected:
    RecordModule* bookings() { return modules.module(QStringLiteral("Buchung")); }
    QString bookingsPath() const { return dataFolder() + "Buchungen"; }
    // Appends n bookings, each numbered from first in the byte after the head.
    static void addBookings(int64_t n, int first)
    {
        RecordListHeader& t = recordList(ListBuch);
        ASSERT_EQ(growRecordArray(&t, n), 0);
        for (int64_t i = 0; i < n; ++i) t.bytes()[(t.size + i) * t.struct_size + 8] = uint8_t(first + i);
        t.size += n;
        changeFlags().setListChanged(QStringLiteral("Buchung"), true);
    }
    // What the bookings file holds: its bookings' numbers and the dictionary's "Stand".
    std::pair<std::vector<int>, int64_t> bookingsOnDisk()
    {
        ModuleSet other;
        clearRecordLists();
        addDataFileModules(other);
        RecordModule* m = other.module(QStringLiteral("Buchung"));
        m->setUp();
        m->setFilepath(bookingsPath());
        EXPECT_TRUE(m->load().ok());
        std::vector<int> numbers;
        const RecordListHeader& t = recordList(ListBuch);
        for (int64_t i = 0; i < t.size; ++i) numbers.push_back(t.bytes()[i * t.struct_size + 8]);
        return {numbers, m->rootDictionary().value(KEY("Stand")).toInt64()};
    }
};

TEST_F(BackgroundSave, TheFileHoldsTheSnapshotAndLaterChangesStayMarked)
{
    addBookings(3, 1);
    bookings()->rootDictionary().set(KEY("Stand"), Value(1));
    WriteGate gate("Buchungen");
    ASSERT_FALSE(saver->startSaveAllFiles(false));
    EXPECT_TRUE(saver->writing());
    ASSERT_TRUE(gate.waitEntered());

    // While the file is written: a booking changed, many appended (the array moves), the dictionary changed.
    recordList(ListBuch).bytes()[8] = 99;
    addBookings(5000, 4);
    bookings()->rootDictionary().set(KEY("Stand"), Value(2));
    EXPECT_TRUE(saver->writing()) << "still writing, the event loop free";
    gate.open();
    ASSERT_TRUE(spinUntil([&] { return !saver->writing(); })) << "the event loop hears of the end";

    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Buchung"))) << "the changes are for the next save";
    EXPECT_TRUE(prompts.shown.empty());
    auto [numbers, stand] = bookingsOnDisk();
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(stand, 1);
}

TEST_F(BackgroundSave, QuitDuringARunningSaveWaitsThenSavesWhatChanged)
{
    addBookings(3, 1);
    WriteGate gate("Buchungen");
    ASSERT_FALSE(saver->startSaveAllFiles(false));
    ASSERT_TRUE(gate.waitEntered());
    addBookings(2, 4);
    bookings()->rootDictionary().set(KEY("Stand"), Value(7));

    std::atomic<bool> released{false};
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        released = true;
        gate.open();
    });
    const int quit = saver->applicationShouldTerminate();
    const bool waited = released;
    opener.join();
    EXPECT_EQ(quit, 1);
    EXPECT_TRUE(waited) << "the quit waited for the running write";
    EXPECT_FALSE(saver->writing());
    EXPECT_EQ(gate.writes(), 2) << "the running write, then the quit's own";
    EXPECT_FALSE(changeFlags().listChanged(QStringLiteral("Buchung")));
    EXPECT_EQ(tavo.lockFd, -1) << "the lock goes back once everything is written";
    auto [numbers, stand] = bookingsOnDisk();
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(stand, 7);
}

TEST_F(BackgroundSave, AFailedWriteIsReportedOnTheEventLoopAndKeepsThePreviousFile)
{
    const QByteArray before = bytesOf(bookingsPath());
    ASSERT_FALSE(before.isEmpty());
    addBookings(3, 1);
    setSyncedSinceSave(true);
    setAtomicWriteHookForTest([](const QString& path, AtomicWriteStep step) {
        return path.endsWith(QStringLiteral("/Buchungen")) && step == AtomicWriteStep::TempWritten ? ENOSPC : 0;
    });
    ASSERT_FALSE(saver->startSaveAllFiles(false)) << "the failure is not known yet";
    EXPECT_FALSE(changeFlags().listChanged(QStringLiteral("Buchung")));
    prompts.expectMessage();
    ASSERT_TRUE(spinUntil([&] { return !saver->writing(); }));
    setAtomicWriteHookForTest(nullptr);

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("Kein Speicherplatz auf dem Datenträger")))
        << prompts.shown[0].text.toStdString();
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Buchung"))) << "marked again";
    EXPECT_EQ(syncState().syncedSinceSave, 1) << "quitting without saving stays refused";
    EXPECT_EQ(bytesOf(bookingsPath()), before) << "the previous file is kept";
    EXPECT_TRUE(QDir(dataFolder()).entryList({".Buchungen.tmp-*"}, QDir::Hidden | QDir::Files).isEmpty());

    // The next save writes what the failed one could not.
    EXPECT_FALSE(saver->saveAllFiles(false));
    EXPECT_FALSE(changeFlags().listChanged(QStringLiteral("Buchung")));
    EXPECT_EQ(bookingsOnDisk().first, (std::vector<int>{1, 2, 3}));
}

// The files of a save are written side by side, in the quit's save and in the
// copy beside the event loop: the bookings' write waits at its start until the
// documents' write has started too, which one file after the other never does.
TEST_F(BackgroundSave, TheFilesAreWrittenSideBySide)
{
    for (bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "beside the event loop");
        std::atomic<bool> documentsStarted{false};
        setAtomicWriteHookForTest([&documentsStarted](const QString& path, AtomicWriteStep step) {
            if (step != AtomicWriteStep::TempCreated) return 0;
            if (path.endsWith(QStringLiteral("/Fakturierung"))) documentsStarted = true;
            if (!path.endsWith(QStringLiteral("/Buchungen"))) return 0;
            for (int waited = 0; !documentsStarted; ++waited) {
                if (waited > 10'000) return EIO;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return 0;
        });
        addBookings(2, 1);
        changeFlags().setListChanged(QStringLiteral("Faktur"), true);
        if (quit) {
            EXPECT_FALSE(saver->saveAllFiles(true));
        } else {
            ASSERT_FALSE(saver->startSaveAllFiles(false));
            EXPECT_FALSE(saver->waitForWrite());
        }
        setAtomicWriteHookForTest(nullptr);
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_FALSE(changeFlags().anyChanged(allDataChangeFlags()));
    }
}

// The copy's reports drive the bars on the event loop as the packing and
// writing went: each file's packing bar, then its storing bar with the packed
// length, in the files' order; the save is the copy's.
TEST_F(BackgroundSave, TheBarsFollowTheCopysReportsInTheFilesOrder)
{
    class Bars : public ProgressWindow {
    public:
        void showTimebar(const QString& text, int) override { events.push_back("show " + text); }
        void doTimebar(double, const QString&) override {}
        void setUndetermined() override {}
        void hideTimebar(const QString& text) override { events.push_back("hide " + text); }
        std::vector<QString> events;
    } bars;
    setProgressWindow(&bars);
    addBookings(2, 1);
    changeFlags().setListChanged(QStringLiteral("Faktur"), true);
    ASSERT_FALSE(saver->startSaveAllFiles(false));
    EXPECT_TRUE(saver->lastFigures().forked);
    ASSERT_TRUE(spinUntil([&] { return !saver->writing(); }));
    setProgressWindow(nullptr);
    std::vector<QString> expected;
    for (const DataFileDescriptor& file : dataFiles()) {
        if (file.id != DataFileId::Buchungen && file.id != DataFileId::Fakturierung) continue;
        expected.push_back("show " + file.packText);
        expected.push_back("hide " + file.packedText);
        expected.push_back("show " + QString(file.storeText).replace(QStringLiteral("%ld"), QStringLiteral("0")));
        expected.push_back("hide " + file.storedText);
    }
    EXPECT_EQ(bars.events, expected);
    EXPECT_TRUE(prompts.shown.empty());
}

// "Speichern" while a save is written does not wait for it on the event loop:
// it follows once the running one has ended, and takes what changed meanwhile.
TEST_F(BackgroundSave, ASecondSaveFollowsTheRunningOneWithoutHoldingUpTheEventLoop)
{
    addBookings(3, 1);
    WriteGate gate("Buchungen");
    ASSERT_FALSE(saver->startSaveAllFiles(false));
    ASSERT_TRUE(gate.waitEntered());
    addBookings(2, 4);
    bookings()->rootDictionary().set(KEY("Stand"), Value(3));
    QElapsedTimer asked;
    asked.start();
    EXPECT_FALSE(saver->startSaveAllFiles(false));
    EXPECT_LT(asked.elapsed(), 1000) << "the event loop goes on";
    EXPECT_TRUE(saver->writing());
    gate.open();
    ASSERT_TRUE(spinUntil([&] { return !saver->writing() && !changeFlags().listChanged(QStringLiteral("Buchung")); }));
    ASSERT_TRUE(spinUntil([&] { return !saver->writing(); }));
    EXPECT_EQ(gate.writes(), 2) << "the running save, then the one asked for meanwhile";
    auto [numbers, stand] = bookingsOnDisk();
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(stand, 3);
}

// The settings of a save beside the event loop are written by the copy, before
// its data files: a flush of the disk stalls no frame. When they cannot be
// written, no data file is: each keeps its previous version and its flags,
// and the settings' failure is shown once.
TEST_F(BackgroundSave, TheCopyWritesTheSettingsBeforeTheFilesAndWithoutThemNone)
{
    const QByteArray before = bytesOf(bookingsPath());
    ASSERT_FALSE(before.isEmpty());
    addBookings(3, 1);

    // Settings that cannot be written: no data file is.
    writePrefs = [](const QString&, bool) {
        return IoResult::failure(QStringLiteral("Die Einstellungen können nicht gesichert werden."));
    };
    prompts.expectMessage();
    ASSERT_FALSE(saver->startSaveAllFiles(false));
    ASSERT_TRUE(spinUntil([&] { return !saver->writing(); }));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("Einstellungen"))) << prompts.shown[0].text.toStdString();
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Buchung"))) << "marked again";
    EXPECT_EQ(bytesOf(bookingsPath()), before) << "the previous file is kept";
    for (const DataFileDescriptor& file : dataFiles())
        EXPECT_TRUE(QDir(dataFolder()).entryList({"." + file.fileName + ".tmp-*"}, QDir::Hidden | QDir::Files).isEmpty());

    // Written: by the copy, before its data files.
    QTemporaryDir marks;
    const QByteArray mark = QFile::encodeName(marks.path() + "/settings");
    writePrefs = [&](const QString& path, bool backup) {
        // Which process wrote them, and whether the bookings' file was still the previous one.
        const QByteArray what = QByteArray::number(::getpid()) + ' ' + (bytesOf(bookingsPath()) == before ? "1" : "0")
            + ' ' + QFile::encodeName(QFileInfo(path).fileName()) + (backup ? " .old" : "");
        const int fd = ::open(mark.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            [[maybe_unused]] ssize_t n = ::write(fd, what.constData(), size_t(what.size()));
            ::close(fd);
        }
        return IoResult();
    };
    prompts.shown.clear();
    ASSERT_FALSE(saver->startSaveAllFiles(false));
    ASSERT_TRUE(spinUntil([&] { return !saver->writing(); }));
    EXPECT_TRUE(prompts.shown.empty());
    const QList<QByteArray> written = bytesOf(QFile::decodeName(mark)).split(' ');
    ASSERT_EQ(written.size(), 4) << "the settings were written";
    EXPECT_NE(written[0].toLongLong(), qint64(::getpid())) << "by the copy";
    EXPECT_EQ(written[1], "1") << "before the data files";
    EXPECT_EQ(written[2] + ' ' + written[3], "Preferences .old");
    EXPECT_FALSE(changeFlags().listChanged(QStringLiteral("Buchung")));
    EXPECT_EQ(bookingsOnDisk().first, (std::vector<int>{1, 2, 3}));
}
