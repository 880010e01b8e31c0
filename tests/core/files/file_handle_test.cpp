/*
 * Runs the file record through its life cycle on real files in the fixture's data folder: create
 * or open, then write or read, then close or discard. What is written to a created file is held
 * back until the close, which replaces the target and, if asked, keeps the previous content as
 * ".old". Each failure comes back as an IoResult, and the tests compare its code and message text
 * literally. The switch that makes atomic writes fail is shared by the whole test process, so it
 * has to be off again when a test ends.
 */
#include "core/state/Globals.h"
#include "core/files/AtomicWrite.h"
#include "core/files/FileHandle.h"
#include "core/files/FileInfo.h"
#include "core/files/HfsCodes.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class FileHandleTest : public GlobalsFixture {
protected:
    void TearDown() override
    {
        // Reset ahead of the base teardown, so that neither the cleanup nor the next test runs
        // with saving still set to fail.
        setAtomicWriteFailureForTest(false);
        GlobalsFixture::TearDown();
    }
    // Joined without a separator: the data folder's path has to end in a slash.
    QString path(const char* name) const { return dataFolder() + QString::fromUtf8(name); }
    static QByteArray contents(const QString& p)
    {
        // Reads through plain QFile, so the expectations do not depend on the code under test. The
        // marker keeps a file that cannot be opened apart from one that exists but is empty.
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void put(const QString& p, const QByteArray& data)
    {
        // The file is closed, and so fully written, when f goes out of scope. A failed ASSERT
        // leaves only this helper; the calling test runs on.
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Does a whole save in one call and stops at the first step that fails, returning that step's
    // result. The record is closed only when creating and writing both succeeded. The backup flag
    // is given at creation although the old copy appears only with the close.
    IoResult create(FileHandle& rec, const QString& p, bool backup, const QByteArray& data)
    {
        IoResult r = fileCreate(rec, p, backup, creatorTavo, fourCharCode("Pers"));
        if (r.ok()) r = fileWrite(rec, data.constData(), data.size());
        return r.ok() ? fileClose(rec) : r;
    }
};

TEST_F(FileHandleTest, CreateWritesWholeFileAndKeepsOldCopy)
{
    FileHandle rec;
    // No file yet: no ".old" is made and the creation succeeds.
    EXPECT_TRUE(create(rec, path("Personen"), true, "erste Fassung").ok());
    EXPECT_EQ(contents(path("Personen")), QByteArray("erste Fassung"));
    EXPECT_FALSE(QFile::exists(path("Personen.old")));

    // The same record is used again without any reset, which works because a successful close
    // leaves it empty: not open and with no path.
    EXPECT_TRUE(create(rec, path("Personen"), true, "zweite").ok());
    EXPECT_EQ(contents(path("Personen")), QByteArray("zweite"));
    EXPECT_EQ(contents(path("Personen.old")), QByteArray("erste Fassung"));
    EXPECT_FALSE(rec.isOpen());
    EXPECT_TRUE(rec.path().isEmpty());

    // Without the flag the old copy stays as it was.
    EXPECT_TRUE(create(rec, path("Personen"), false, "dritte").ok());
    // The file just replaced held "zweite", so finding "erste Fassung" here shows that the third
    // save left the copy alone.
    EXPECT_EQ(contents(path("Personen.old")), QByteArray("erste Fassung"));
}

TEST_F(FileHandleTest, NothingReachesTheDiskBeforeClose)
{
    put(path("Artikel"), "gut");
    FileHandle rec;
    ASSERT_TRUE(fileCreate(rec, path("Artikel"), true, creatorTavo, fourCharCode("Artk")).ok());
    // The length counts the four letters only; the terminating zero of the literal is not written.
    ASSERT_TRUE(fileWrite(rec, "halb", 4).ok());
    EXPECT_EQ(contents(path("Artikel")), QByteArray("gut"));
    // A writer that gives up discards: the previous file stays, no ".old" is made.
    fileDiscard(rec);
    EXPECT_EQ(contents(path("Artikel")), QByteArray("gut"));
    EXPECT_FALSE(QFile::exists(path("Artikel.old")));
    {
        // Here neither close nor discard is called, so the destructor alone has to drop the
        // pending data.
        FileHandle dropped;
        ASSERT_TRUE(fileCreate(dropped, path("Artikel"), true, 0, 0).ok());
        ASSERT_TRUE(fileWrite(dropped, "x", 1).ok());
    }  // going out of scope writes nothing either
    EXPECT_EQ(contents(path("Artikel")), QByteArray("gut"));
    // Hidden files are counted too, so a leftover temporary file with a leading dot would show up.
    // The one entry is "Artikel" itself.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(FileHandleTest, FailedWriteLeavesThePreviousFileReadable)
{
    put(path("Fakturierung"), "alte Daten");
    // Switched on after put(), though put() writes through QFile directly; from here the save
    // inside create() is expected to fail.
    setAtomicWriteFailureForTest(true);
    FileHandle rec;
    IoResult r = create(rec, path("Fakturierung"), true, "neue Daten");
    EXPECT_EQ(r.code(), -1);
    // The bars in the text stand for line breaks that are put in only when a box is shown, so the
    // result still carries them.
    EXPECT_EQ(r.texts(), QStringList(QStringLiteral("„%1“||kann nicht gespeichert werden:|Ein-/Ausgabefehler.")
                                          .arg(path("Fakturierung"))));
    EXPECT_EQ(contents(path("Fakturierung")), QByteArray("alte Daten"));
    // The old copy was asked for, yet a save that fails must not leave one behind.
    EXPECT_FALSE(QFile::exists(path("Fakturierung.old")));
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left
}

TEST_F(FileHandleTest, OldCopyThatCannotBeMadeKeepsTheCurrentFile)
{
    put(path("Buchhaltung"), "Stand März");
    // The subfolder keeps "Buchhaltung.old" from being empty, so it cannot simply be removed or
    // replaced by a file.
    ASSERT_TRUE(QDir().mkpath(path("Buchhaltung.old/belegt")));  // a folder in the way of the copy
    FileHandle rec;
    // The save as a whole has to fail. Going on without the copy would overwrite the only version
    // the user could return to.
    EXPECT_FALSE(create(rec, path("Buchhaltung"), true, "Stand April").ok());
    EXPECT_EQ(contents(path("Buchhaltung")), QByteArray("Stand März"));
}

TEST_F(FileHandleTest, CreateRefusesMissingFolderAndFolderInTheWay)
{
    FileHandle rec;
    // The missing folder is noticed at creation, before a caller has produced any data to write.
    IoResult missing = fileCreate(rec, path("fehlt/Personen"), false, 0, 0);
    EXPECT_EQ(missing.code(), -1);
    ASSERT_TRUE(QDir().mkpath(path("Ordner")));
    EXPECT_EQ(fileCreate(rec, path("Ordner"), false, 0, 0).code(), -1);
    EXPECT_FALSE(rec.isOpen());
    // Checked after a second failure on the same record: each result keeps its own text and is not
    // changed by later calls.
    EXPECT_EQ(missing.texts(), QStringList(QStringLiteral("„%1“||kann nicht angelegt werden (2)").arg(path("fehlt/Personen"))));
}

TEST_F(FileHandleTest, CreatedFileCarriesItsCodesWhereTheFileSystemKeepsThem)
{
    FileHandle rec;
    ASSERT_TRUE(create(rec, path("Personen"), false, "x").ok());
    uint32_t creator = 0, type = 0;
    hfsCodes(path("Personen"), creator, type);
    // A creator still at 0 is taken as a file system that stores no codes; the test is then
    // skipped instead of failing.
    if (creator == 0) GTEST_SKIP() << "no extended attributes here";
    EXPECT_EQ(creator, creatorTavo);
    EXPECT_EQ(type, fourCharCode("Pers"));
    FileInfoRecord info;
    ASSERT_EQ(fileInfo(path("Personen"), info), 0);
    EXPECT_EQ(info.hfsType, fourCharCode("Pers"));
}

TEST_F(FileHandleTest, ShortReadClosesTheRecord)
{
    put(path("kurz"), "0123456789AB");
    FileHandle rec;
    ASSERT_TRUE(fileOpen(rec, path("kurz"), false).ok());
    // The file has 12 bytes. The first read of 8 leaves 4, so the second read of 8 fills only
    // buf[0] to buf[3], reports -1 and closes the record.
    char buf[8] = {};
    EXPECT_TRUE(fileRead(rec, buf, 8).ok());
    EXPECT_EQ(QByteArray(buf, 8), QByteArray("01234567"));
    EXPECT_EQ(fileBytesLeft(rec), 4);
    IoResult r = fileRead(rec, buf, 8);
    EXPECT_EQ(r.code(), -1);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("89AB"));  // what arrived is kept
    EXPECT_FALSE(rec.isOpen());
    // The message travels with the result; nothing is shown on the way.
    EXPECT_EQ(r.texts(), QStringList(QStringLiteral("„%1“||kann nicht gelesen werden").arg(path("kurz"))));
    EXPECT_TRUE(prompts.shown.empty());
    // Later reads fail too.
    EXPECT_EQ(fileRead(rec, buf, 1).texts(), r.texts());
    // Closing a record that a failed read has closed already is no error, so callers can close in
    // every case.
    EXPECT_TRUE(fileClose(rec).ok());
}

TEST_F(FileHandleTest, SizesAreCheckedBeforeMemoryIsTaken)
{
    put(path("Daten"), QByteArray(100, 'd'));
    FileHandle rec;
    ASSERT_TRUE(fileOpen(rec, path("Daten"), false).ok());
    QByteArray data;
    EXPECT_TRUE(fileReadData(rec, 60, data).ok());
    EXPECT_EQ(data.size(), 60);
    // A size from a damaged header far beyond the file: refused without allocating it.
    EXPECT_EQ(fileReadData(rec, int64_t(1) << 40, data).code(), -1);
    // The 40 bytes that were left replace the 60 from the first read; appended, they would make
    // 100.
    EXPECT_EQ(data.size(), 40);
    EXPECT_FALSE(rec.isOpen());
    EXPECT_EQ(fileReadData(rec, 1, data).code(), -1);
    EXPECT_EQ(fileReadData(rec, -1, data).code(), -1);
}

TEST_F(FileHandleTest, OpenFailuresAreShownWithTheirCodes)
{
    FileHandle rec;
    IoResult r = fileOpen(rec, path("fehlt"), false);
    // A missing file has its own code, -3, so callers can tell it from a path that exists but
    // cannot be opened, which gives -1 below.
    EXPECT_EQ(r.code(), -3);
    EXPECT_EQ(r.texts(), QStringList(QStringLiteral("„%1“||kann nicht geöffnet werden (nicht vorhanden)").arg(path("fehlt"))));
    EXPECT_FALSE(rec.isOpen());
    EXPECT_TRUE(rec.path().isEmpty());

    ASSERT_TRUE(QDir().mkpath(path("Ordner")));
    r = fileOpen(rec, path("Ordner"), false);
    EXPECT_EQ(r.code(), -1);
    EXPECT_EQ(r.texts(), QStringList(QStringLiteral("„%1“||kann nicht geöffnet werden").arg(path("Ordner"))));
}

TEST_F(FileHandleTest, AppendWritesAtTheEnd)
{
    put(path("Protokoll.log"), "Zeile 1\n");
    FileHandle rec;
    // With the last argument true the record is opened for appending, not for reading.
    ASSERT_TRUE(fileOpen(rec, path("Protokoll.log"), true).ok());
    EXPECT_EQ(rec.path(), path("Protokoll.log"));
    EXPECT_TRUE(fileWrite(rec, "Zeile 2\n", 8).ok());
    char c;
    // The wrong kind of access counts as a failed read and closes the record. The line appended
    // before must be in the file all the same.
    EXPECT_EQ(fileRead(rec, &c, 1).code(), -1);  // not open for reading
    EXPECT_EQ(contents(path("Protokoll.log")), QByteArray("Zeile 1\nZeile 2\n"));
    EXPECT_EQ(fileWrite(rec, "x", 1).code(), -1);  // closed by the failed read
}

} // namespace
