// Kills and failures in the middle of the saves that write beside this
// thread, through the real saver and the data-file modules: the copy that
// writes beside the event loop killed, the program killed while its copy
// writes, the quit's side-by-side save killed, and one file's write failing.
// After each, every file is its previous or its new version, whole, with its
// ".old", and the next save writes what is missing.
#include "core/app/Saver.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/files/AtomicWrite.h"
#include "core/files/TempFiles.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/DataFileModules.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "support/Fakes.h"
#include "support/SaverFixture.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Mode {
    CopyKilled,     // the copy writing beside the event loop is killed
    ProgramKilled,  // the program is killed while its copy writes
    QuitKilled,     // the program is killed during its quit's side-by-side save
};

struct StepCase {
    AtomicWriteStep step;
    const char* name;
};
const StepCase steps[] = {
    {AtomicWriteStep::TempCreated, "temporary file made"}, {AtomicWriteStep::TempWritten, "data written"},
    {AtomicWriteStep::TempSynced, "flushed"},              {AtomicWriteStep::Linking, "before the second name"},
    {AtomicWriteStep::OldNamed, "second name made"},       {AtomicWriteStep::OldReplaced, ".old replaced"},
    {AtomicWriteStep::Renamed, "renamed"},                 {AtomicWriteStep::FolderSynced, "folder flushed"},
};

// The "Stand" of a data file's dictionary, read into tables of its own (the
// program's lists stay as they are); -1 when the file cannot be read.
int64_t standOf(const QString& path, DataFileId id)
{
    const std::vector<ListKind> kinds = tablesOf(id);
    std::vector<RecordListHeader> headers(kinds.size());
    std::vector<void*> arrays(kinds.size(), nullptr);
    std::vector<DataFileSlot> read;
    for (size_t i = 0; i < kinds.size(); ++i) {
        headers[i] = recordList(kinds[i]);
        headers[i].size = 0;
        headers[i].capacity = 0;
        headers[i].setHolder(&arrays[i]);
    }
    for (size_t i = 0; i < kinds.size(); ++i) read.push_back({kinds[i], &headers[i]});
    void* packed = nullptr;
    RecordListHeader dict;
    initDictionaryTable(dict, &packed);
    read.push_back({packedDictionaryKind, &dict});
    int64_t stand = -1;
    if (readDataFile(path, read).ok()) {
        const Value root = unpackModuleData(&dict);
        if (root.isDict()) stand = root.toDict().value(KEY("Stand")).toInt64();
    }
    freeRecordArray(&dict);
    for (RecordListHeader& h : headers) freeRecordArray(&h);
    return stand;
}

} // namespace

class SaveCrash : public SaverFixture {
protected:
    void SetUp() override
    {
        SaverFixture::SetUp();
        if (HasFatalFailure()) return;
        // Every file saved again, so that each has its ".old"; then stand 1 everywhere.
        setStand(1);
        ASSERT_FALSE(saver->saveAllFiles(false));
        changeFlags().clearAll();
    }
    // Every module's dictionary at stand, every list marked changed.
    void setStand(int64_t stand)
    {
        for (const DataFileDescriptor& file : dataFiles()) {
            modules.module(file.moduleName)->rootDictionary().set(KEY("Stand"), Value::int64(stand));
            for (const QString& flag : changeFlagsOf(file.id)) changeFlags().setListChanged(flag, true);
        }
    }
    QString path(const DataFileDescriptor& file, const char* suffix = "") const
    {
        return dataFolder() + file.fileName + QString::fromLatin1(suffix);
    }
    // Each file and its ".old" are whole and hold the previous or the new stand.
    void expectWholeFiles(int64_t before, int64_t after)
    {
        for (const DataFileDescriptor& file : dataFiles()) {
            SCOPED_TRACE(file.fileName.toStdString());
            const int64_t now = standOf(path(file), file.id);
            EXPECT_TRUE(now == before || now == after) << "the file is whole: " << now;
            const int64_t old = standOf(path(file, ".old"), file.id);
            EXPECT_TRUE(old == before - 1 || old == before || old == after) << "its .old is whole: " << old;
        }
    }
    void expectAllAt(int64_t stand)
    {
        for (const DataFileDescriptor& file : dataFiles()) EXPECT_EQ(standOf(path(file), file.id), stand) << file.fileName.toStdString();
    }
    // Waits for a child of this process (the program, or a copy handed over when its program died).
    static void reapChildren()
    {
        int status = 0;
        while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) {
        }
    }
};

// A kill at each step of one file's write, in each of the three ways: the
// files stay whole, the program (where it lives on) reports the lost write
// and keeps its flags, and the next save writes every file at the new stand.
TEST_F(SaveCrash, KillAtEveryStepLeavesWholeFilesAndTheNextSaveSucceeds)
{
    // A copy whose program dies is handed to this process, which then reaps it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int64_t stand = 1;
    for (Mode mode : {Mode::CopyKilled, Mode::ProgramKilled, Mode::QuitKilled}) {
        for (const StepCase& c : steps) {
            for (DataFileId victimId : {DataFileId::Buchungen, DataFileId::Fakturierung}) {
                const QString victimName = victimId == DataFileId::Buchungen ? "Buchungen" : "Fakturierung";
                const std::string victim = victimName.toStdString();
                SCOPED_TRACE(std::string(c.name) + ", " + victim + ", mode " + std::to_string(int(mode)));
                const int64_t before = stand, after = stand + 1;
                setStand(after);
                const QString suffix = QLatin1Char('/') + victimName;
                if (mode == Mode::CopyKilled) {
                    setAtomicWriteHookForTest([&](const QString& p, AtomicWriteStep s) {
                        if (s == c.step && p.endsWith(suffix)) ::kill(::getpid(), SIGKILL);
                        return 0;
                    });
                    prompts.expectMessage();
                    ASSERT_FALSE(saver->startSaveAllFiles(false));
                    EXPECT_TRUE(saver->waitForWrite()) << "the lost write is reported";
                    EXPECT_TRUE(saver->lastFigures().forked);
                    EXPECT_TRUE(changeFlags().anyChanged(changeFlagsOf(victimId))) << "its flags are back";
                } else {
                    const pid_t program = ::fork();
                    ASSERT_GE(program, 0);
                    if (program == 0) {
                        // The program: its copy (or it itself, when quitting) kills it at the step.
                        const pid_t self = ::getpid();
                        setAtomicWriteHookForTest([&, self](const QString& p, AtomicWriteStep s) {
                            if (s == c.step && p.endsWith(suffix)) {
                                ::kill(self, SIGKILL);
                                // The copy dies with its program; one that did not would go on after a while.
                                for (int i = 0; i < 300; ++i) ::usleep(10'000);
                            }
                            return 0;
                        });
                        prompts.expectMessage();
                        if (mode == Mode::QuitKilled) {
                            saver->saveAllFiles(true);
                        } else {
                            saver->startSaveAllFiles(false);
                            saver->waitForWrite();
                        }
                        ::_exit(0);
                    }
                    int status = 0;
                    ASSERT_EQ(::waitpid(program, &status, 0), program);
                    EXPECT_TRUE(WIFSIGNALED(status)) << "the kill came at its step";
                    reapChildren();  // no writer outlives its program
                    removeStaleTempFiles(dataFolder());  // as the next start does
                }
                setAtomicWriteHookForTest(nullptr);
                expectWholeFiles(before, after);
                EXPECT_TRUE(QFile::exists(dataFolder() + victimName + QStringLiteral(".old")));

                // The next save writes whatever is not at the new stand yet.
                setStand(after);
                ASSERT_FALSE(saver->startSaveAllFiles(false));
                ASSERT_FALSE(saver->waitForWrite());
                expectAllAt(after);
                EXPECT_FALSE(changeFlags().anyChanged(allDataChangeFlags()));
                EXPECT_TRUE(QDir(dataFolder()).entryList({".*.tmp-*"}, QDir::Hidden | QDir::Files).isEmpty());
                stand = after;
            }
        }
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// One file's write fails (EIO) beside the event loop and in the quit's save:
// that file keeps its previous version and its flags and is reported, the
// others are written and their flags cleared.
TEST_F(SaveCrash, OneFailedFileKeepsItsVersionAndFlagsTheOthersStand)
{
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "beside the event loop");
        const int64_t before = standOf(dataFolder() + "Artikel", DataFileId::Artikel);
        const QByteArray previous = [&] {
            QFile f(dataFolder() + "Artikel");
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        setStand(before + 1);
        setAtomicWriteHookForTest([](const QString& p, AtomicWriteStep s) {
            return s == AtomicWriteStep::TempWritten && p.endsWith(QStringLiteral("/Artikel")) ? EIO : 0;
        });
        prompts.shown.clear();
        prompts.expectMessage();
        if (quit) {
            EXPECT_TRUE(saver->saveAllFiles(true));
        } else {
            ASSERT_FALSE(saver->startSaveAllFiles(false));
            EXPECT_TRUE(saver->waitForWrite());
        }
        setAtomicWriteHookForTest(nullptr);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("Artikel"))) << prompts.shown[0].text.toStdString();
        QFile f(dataFolder() + "Artikel");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == previous) << "the previous file is kept";
        for (const DataFileDescriptor& file : dataFiles()) {
            const bool failed = file.id == DataFileId::Artikel;
            EXPECT_EQ(standOf(path(file), file.id), failed ? before : before + 1) << file.fileName.toStdString();
            EXPECT_EQ(changeFlags().anyChanged(changeFlagsOf(file.id)), failed) << file.fileName.toStdString();
        }
        changeFlags().clearAll();
        ASSERT_FALSE(saver->saveAllFiles(false));
    }
}
