#include "core/files/AtomicWrite.h"
#include "core/files/TempFiles.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray v0(300'000, '0'), v1(500'000, '1'), v2(700'000, '2');

class AtomicWrite : public GlobalsFixture {
protected:
    void TearDown() override
    {
        setAtomicWriteHookForTest(nullptr);
        GlobalsFixture::TearDown();
    }
    QString path(const char* name = "Buchungen") const { return dataFolder() + QString::fromUtf8(name); }
    static QByteArray contents(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void put(const QString& p, const QByteArray& data)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }
    QStringList names() const
    {
        return QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // "Buchungen" at v1 with its ".old" at v0, as after an earlier save. (A
    // kill between the .old step and the rename leaves both names on one file:
    // new files, not new contents.)
    void earlierSave()
    {
        QFile::remove(path());
        QFile::remove(path("Buchungen.old"));
        put(path(), v1);
        put(path("Buchungen.old"), v0);
    }
};

struct StepCase {
    AtomicWriteStep step;
    const char* name;
    const QByteArray* file;  // what the file holds after a kill there
    const QByteArray* old;   // and its ".old"
};

const StepCase stepCases[] = {
    {AtomicWriteStep::TempCreated, "after the temporary file was made", &v1, &v0},
    {AtomicWriteStep::TempWritten, "after the data were written", &v1, &v0},
    {AtomicWriteStep::TempSynced, "after fsync", &v1, &v0},
    {AtomicWriteStep::Linking, "before the second name", &v1, &v0},
    {AtomicWriteStep::OldNamed, "with the second name made", &v1, &v0},
    {AtomicWriteStep::OldReplaced, "after the .old step", &v1, &v1},
    {AtomicWriteStep::Renamed, "after the rename", &v2, &v1},
    {AtomicWriteStep::FolderSynced, "at the very end", &v2, &v1},
};

// A kill at each step of a save, with hard links and with the copy fallback:
// the file is always the previous one or the new one, whole, and there is
// always an ".old". What the kill leaves behind is removed by the clean-up.
TEST_F(AtomicWrite, KillAtEveryStepLeavesAWholeFileAndItsOldCopy)
{
    for (bool hardLinks : {true, false}) {
        for (const StepCase& c : stepCases) {
            SCOPED_TRACE(std::string(c.name) + (hardLinks ? ", hard links" : ", copy fallback"));
            earlierSave();
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                setAtomicWriteHookForTest([&](const QString&, AtomicWriteStep s) {
                    if (s == c.step) ::kill(::getpid(), SIGKILL);
                    return s == AtomicWriteStep::Linking && !hardLinks ? EPERM : 0;
                });
                IoResult r = writeFileAtomically(path(), v2, true);
                ::_exit(r.ok() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the kill came at its step";

            EXPECT_TRUE(contents(path()) == *c.file) << "the file is whole";
            EXPECT_TRUE(contents(path("Buchungen.old")) == *c.old) << "there is an .old, and it is whole";
            removeStaleTempFiles(dataFolder());
            EXPECT_EQ(names(), (QStringList{"Buchungen", "Buchungen.old"}));
        }
    }
}

// A failure at each step (a full disk): the previous file and its ".old" as
// they were, nothing left behind, and the reason in German.
TEST_F(AtomicWrite, FailureAtEveryStepKeepsThePreviousFileAndSaysWhy)
{
    for (const StepCase& c : stepCases) {
        if (c.step == AtomicWriteStep::Renamed) break;  // from the rename on the write has succeeded
        SCOPED_TRACE(c.name);
        earlierSave();
        setAtomicWriteHookForTest([&](const QString&, AtomicWriteStep s) { return s == c.step ? ENOSPC : 0; });
        IoResult r = writeFileAtomically(path(), v2, true);
        setAtomicWriteHookForTest(nullptr);
        EXPECT_EQ(r.code(), -1);
        EXPECT_EQ(r.texts(),
                  QStringList(QStringLiteral("„%1“||kann nicht gespeichert werden:|Kein Speicherplatz auf dem Datenträger.")
                                  .arg(path())));
        ASSERT_EQ(r.logLines().size(), 1);
        EXPECT_TRUE(r.logLines()[0].startsWith(QStringLiteral("writeFileAtomically %1: ").arg(path())));
        EXPECT_TRUE(contents(path()) == v1);
        EXPECT_TRUE(contents(path("Buchungen.old")) == *c.old);
        EXPECT_EQ(names(), (QStringList{"Buchungen", "Buchungen.old"})) << "no temporary file left";
    }
}

// A real limit of the system, not an injected one: its reason reaches the message.
TEST_F(AtomicWrite, FileSizeLimitOfTheSystemIsReportedWithItsReason)
{
    earlierSave();
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100'000, 100'000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray text = writeFileAtomically(path(), v2, true).texts().join('#').toUtf8();
        [[maybe_unused]] ssize_t n = ::write(pipeFd[1], text.constData(), size_t(text.size()));
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    QByteArray text;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) text.append(buf, n);
    ::close(pipeFd[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(QString::fromUtf8(text),
              QStringLiteral("„%1“||kann nicht gespeichert werden:|die Datei ist zu groß für den Datenträger.").arg(path()));
    EXPECT_TRUE(contents(path()) == v1);
    EXPECT_TRUE(contents(path("Buchungen.old")) == v0);
    EXPECT_EQ(names(), (QStringList{"Buchungen", "Buchungen.old"}));
}

TEST_F(AtomicWrite, OldCopyByLinkOrByCopyAndNoneWithoutAFile)
{
    // No file yet: no ".old".
    ASSERT_TRUE(writeFileAtomically(path(), v1, true).ok());
    EXPECT_EQ(names(), QStringList{"Buchungen"});

    struct stat before, file, old;
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
    ASSERT_TRUE(writeFileAtomically(path(), v2, true).ok());
    ASSERT_EQ(::stat(QFile::encodeName(path("Buchungen.old")).constData(), &old), 0);
    EXPECT_EQ(old.st_ino, before.st_ino) << "the previous file itself became the .old";
    EXPECT_TRUE(contents(path("Buchungen.old")) == v1);

    // Where the file system has no hard links: a copy, flushed and renamed in the same way.
    setAtomicWriteHookForTest([](const QString&, AtomicWriteStep s) { return s == AtomicWriteStep::Linking ? EPERM : 0; });
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &file), 0);
    ASSERT_TRUE(writeFileAtomically(path(), v0, true).ok());
    ASSERT_EQ(::stat(QFile::encodeName(path("Buchungen.old")).constData(), &old), 0);
    EXPECT_NE(old.st_ino, file.st_ino);
    EXPECT_TRUE(contents(path("Buchungen.old")) == v2);
    EXPECT_TRUE(contents(path()) == v0);

    // Any other failure to make the second name stops the write.
    setAtomicWriteHookForTest([](const QString&, AtomicWriteStep s) { return s == AtomicWriteStep::Linking ? EIO : 0; });
    EXPECT_FALSE(writeFileAtomically(path(), v1, true).ok());
    EXPECT_TRUE(contents(path()) == v0);
    EXPECT_TRUE(contents(path("Buchungen.old")) == v2);
    EXPECT_EQ(names(), (QStringList{"Buchungen", "Buchungen.old"}));
}

// A kill between the ".old" step and the rename leaves "<name>.old" a second
// name of the file. The next save ends with two files again, the previous
// one as ".old", and leaves no temporary name behind (by link or by copy).
TEST_F(AtomicWrite, AnOldCopyThatIsASecondNameOfTheFileBecomesAFileOfItsOwn)
{
    for (bool hardLinks : {true, false}) {
        SCOPED_TRACE(hardLinks ? "hard links" : "copy fallback");
        earlierSave();
        ASSERT_TRUE(QFile::remove(path("Buchungen.old")));
        ASSERT_EQ(::link(QFile::encodeName(path()).constData(), QFile::encodeName(path("Buchungen.old")).constData()), 0);
        setAtomicWriteHookForTest([hardLinks](const QString&, AtomicWriteStep s) {
            return s == AtomicWriteStep::Linking && !hardLinks ? EPERM : 0;
        });
        for (const QByteArray* next : {&v2, &v0}) {
            const QByteArray before = contents(path());
            ASSERT_TRUE(writeFileAtomically(path(), *next, true).ok());
            EXPECT_TRUE(contents(path()) == *next);
            EXPECT_TRUE(contents(path("Buchungen.old")) == before) << "the previous file is the .old";
            struct stat file, old;
            ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &file), 0);
            ASSERT_EQ(::stat(QFile::encodeName(path("Buchungen.old")).constData(), &old), 0);
            EXPECT_NE(file.st_ino, old.st_ino) << "two files";
            EXPECT_EQ(names(), (QStringList{"Buchungen", "Buchungen.old"})) << "no temporary name left";
        }
        setAtomicWriteHookForTest(nullptr);
    }
}

// The mode of the file it replaces, or the usual one; the umask is read by the
// system when the file is made, never changed by the writer.
TEST_F(AtomicWrite, ModeOfThePreviousFileOrTheUsualOne)
{
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(writeFileAtomically(path("Neu"), "x", false).ok());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path("Neu")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(::umask(mask), 027u) << "left as it was";

    put(path("Privat"), "alt");
    ASSERT_EQ(::chmod(QFile::encodeName(path("Privat")).constData(), 0600), 0);
    ASSERT_TRUE(writeFileAtomically(path("Privat"), "neu", true).ok());
    ASSERT_EQ(::stat(QFile::encodeName(path("Privat")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(path("Privat.old")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AtomicWrite, AFolderInTheWayIsRefused)
{
    ASSERT_TRUE(QDir().mkpath(path("Ordner")));
    IoResult r = writeFileAtomically(path("Ordner"), "x", false);
    EXPECT_EQ(r.code(), -1);
    EXPECT_TRUE(r.failureText().contains("ist ein Ordner"));
    EXPECT_TRUE(QFileInfo(path("Ordner")).isDir());
    EXPECT_EQ(names(), QStringList());
}

TEST_F(AtomicWrite, StaleTemporaryFilesOfOurPatternAreRemovedOthersStay)
{
    const char* ours[] = {".Buchungen.tmp-Ab12Cd", ".Buchungen.old.tmp-xYz987", ".Protokoll.txt.tmp-000000",
                          ".Buchungen.a1B2c3", ".Personen.old.QwErTy", ".Preferences.Zz9Zz9"};
    const char* others[] = {".Notizen.a1B2c3",     "Buchungen.tmp-abcdef", ".Buchungen.tmp-abc",
                            ".Buchungen.tmp-abcdefg", "Buchungen",            "Buchungen.old",
                            ".Artikel.tmp-ab_cde"};
    for (const char* n : ours) put(path(n), "Rest");
    for (const char* n : others) put(path(n), "bleibt");
    ASSERT_TRUE(QDir().mkpath(path(".Artikel.tmp-ABCDEF")));  // a folder of that name
    ASSERT_TRUE(QDir().mkpath(path("Unterordner")));
    put(path("Unterordner/.Buchungen.tmp-Ab12Cd"), "nur oben");
    ASSERT_TRUE(QFile::link(path("Buchungen"), path(".Fakturierung.tmp-LINKED")));

    EXPECT_EQ(removeStaleTempFiles(dataFolder()), int(std::size(ours)));
    for (const char* n : ours) EXPECT_FALSE(QFileInfo::exists(path(n))) << n;
    for (const char* n : others) EXPECT_TRUE(QFileInfo::exists(path(n))) << n;
    EXPECT_TRUE(QFileInfo(path(".Artikel.tmp-ABCDEF")).isDir());
    EXPECT_TRUE(QFileInfo::exists(path("Unterordner/.Buchungen.tmp-Ab12Cd")));
    EXPECT_TRUE(QFileInfo(path(".Fakturierung.tmp-LINKED")).isSymLink()) << "a link is never followed nor taken";
    EXPECT_EQ(contents(path("Buchungen")), QByteArray("bleibt"));

    for (const char* n : ours) EXPECT_TRUE(isOwnTempFileName(QString::fromUtf8(n))) << n;
    EXPECT_TRUE(isOwnTempFileName(QString::fromUtf8(tempFileName("Artikel", tempFileSuffix()))));
}

} // namespace
