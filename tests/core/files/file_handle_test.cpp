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
        setAtomicWriteFailureForTest(false);
        GlobalsFixture::TearDown();
    }
    QString path(const char* name) const { return dataFolder() + QString::fromUtf8(name); }
    static QByteArray contents(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void put(const QString& p, const QByteArray& data)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    int create(FileHandle& rec, const QString& p, bool backup, const QByteArray& data)
    {
        if (fileCreate(rec, p, backup, creatorTavo, fourCharCode("Pers")) != 0) return -1;
        if (fileWrite(rec, data.constData(), data.size()) != 0) return -1;
        return fileClose(rec);
    }
};

TEST_F(FileHandleTest, CreateWritesWholeFileAndKeepsOldCopy)
{
    FileHandle rec;
    // No file yet: no ".old" is made and the creation succeeds.
    EXPECT_EQ(create(rec, path("Personen"), true, "erste Fassung"), 0);
    EXPECT_EQ(contents(path("Personen")), QByteArray("erste Fassung"));
    EXPECT_FALSE(QFile::exists(path("Personen.old")));

    EXPECT_EQ(create(rec, path("Personen"), true, "zweite"), 0);
    EXPECT_EQ(contents(path("Personen")), QByteArray("zweite"));
    EXPECT_EQ(contents(path("Personen.old")), QByteArray("erste Fassung"));
    EXPECT_FALSE(rec.isOpen());
    EXPECT_TRUE(rec.path().isEmpty());

    // Without the flag the old copy stays as it was.
    EXPECT_EQ(create(rec, path("Personen"), false, "dritte"), 0);
    EXPECT_EQ(contents(path("Personen.old")), QByteArray("erste Fassung"));
}

TEST_F(FileHandleTest, NothingReachesTheDiskBeforeClose)
{
    put(path("Artikel"), "gut");
    FileHandle rec;
    ASSERT_EQ(fileCreate(rec, path("Artikel"), true, creatorTavo, fourCharCode("Artk")), 0);
    ASSERT_EQ(fileWrite(rec, "halb", 4), 0);
    EXPECT_EQ(contents(path("Artikel")), QByteArray("gut"));
    // A writer that gives up discards: the previous file stays, no ".old" is made.
    fileDiscard(rec);
    EXPECT_EQ(contents(path("Artikel")), QByteArray("gut"));
    EXPECT_FALSE(QFile::exists(path("Artikel.old")));
    {
        FileHandle dropped;
        ASSERT_EQ(fileCreate(dropped, path("Artikel"), true, 0, 0), 0);
        fileWrite(dropped, "x", 1);
    }  // going out of scope writes nothing either
    EXPECT_EQ(contents(path("Artikel")), QByteArray("gut"));
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(FileHandleTest, FailedWriteLeavesThePreviousFileReadable)
{
    put(path("Fakturierung"), "alte Daten");
    setAtomicWriteFailureForTest(true);
    FileHandle rec;
    prompts.expectMessage();
    EXPECT_EQ(create(rec, path("Fakturierung"), true, "neue Daten"), -1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("kann nicht angelegt werden")));
    EXPECT_EQ(contents(path("Fakturierung")), QByteArray("alte Daten"));
    EXPECT_FALSE(QFile::exists(path("Fakturierung.old")));
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left
}

TEST_F(FileHandleTest, OldCopyThatCannotBeMadeKeepsTheCurrentFile)
{
    put(path("Buchhaltung"), "Stand März");
    ASSERT_TRUE(QDir().mkpath(path("Buchhaltung.old/belegt")));  // a folder in the way of the copy
    FileHandle rec;
    prompts.expectMessage();
    EXPECT_EQ(create(rec, path("Buchhaltung"), true, "Stand April"), -1);
    EXPECT_EQ(contents(path("Buchhaltung")), QByteArray("Stand März"));
}

TEST_F(FileHandleTest, CreateRefusesMissingFolderAndFolderInTheWay)
{
    FileHandle rec;
    prompts.expectMessage();
    EXPECT_EQ(fileCreate(rec, path("fehlt/Personen"), false, 0, 0), -1);
    ASSERT_TRUE(QDir().mkpath(path("Ordner")));
    prompts.expectMessage();
    EXPECT_EQ(fileCreate(rec, path("Ordner"), false, 0, 0), -1);
    EXPECT_FALSE(rec.isOpen());
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("„%1“\n\nkann nicht angelegt werden (2)").arg(path("fehlt/Personen")));
}

TEST_F(FileHandleTest, CreatedFileCarriesItsCodesWhereTheFileSystemKeepsThem)
{
    FileHandle rec;
    ASSERT_EQ(create(rec, path("Personen"), false, "x"), 0);
    uint32_t creator = 0, type = 0;
    hfsCodes(path("Personen"), creator, type);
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
    ASSERT_EQ(fileOpen(rec, path("kurz"), false), 0);
    char buf[8] = {};
    EXPECT_EQ(fileRead(rec, buf, 8), 0);
    EXPECT_EQ(QByteArray(buf, 8), QByteArray("01234567"));
    EXPECT_EQ(fileBytesLeft(rec), 4);
    prompts.expectMessage();
    EXPECT_EQ(fileRead(rec, buf, 8), -1);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("89AB"));  // what arrived is kept
    EXPECT_FALSE(rec.isOpen());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("„%1“\n\nkann nicht gelesen werden").arg(path("kurz")));
    // Later reads fail too.
    prompts.expectMessage();
    EXPECT_EQ(fileRead(rec, buf, 1), -1);
    EXPECT_EQ(fileClose(rec), 0);
}

TEST_F(FileHandleTest, QuietReadReportsNothing)
{
    put(path("kurz"), "1234");
    g.quietRead = 1;
    FileHandle rec;
    ASSERT_EQ(fileOpen(rec, path("kurz"), false), 0);
    char buf[8];
    EXPECT_EQ(fileRead(rec, buf, 8), -1);
    EXPECT_EQ(fileRead(rec, buf, 8), -1);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FileHandleTest, SizesAreCheckedBeforeMemoryIsTaken)
{
    put(path("Daten"), QByteArray(100, 'd'));
    FileHandle rec;
    ASSERT_EQ(fileOpen(rec, path("Daten"), false), 0);
    QByteArray data;
    EXPECT_EQ(fileReadData(rec, 60, data), 0);
    EXPECT_EQ(data.size(), 60);
    g.quietRead = 1;
    // A size from a damaged header far beyond the file: refused without allocating it.
    EXPECT_EQ(fileReadData(rec, int64_t(1) << 40, data), -1);
    EXPECT_EQ(data.size(), 40);
    EXPECT_FALSE(rec.isOpen());
    EXPECT_EQ(fileReadData(rec, 1, data), -1);
    EXPECT_EQ(fileReadData(rec, -1, data), -1);
}

TEST_F(FileHandleTest, OpenFailuresAreShownWithTheirCodes)
{
    FileHandle rec;
    prompts.expectMessage();
    EXPECT_EQ(fileOpen(rec, path("fehlt"), false), -3);
    EXPECT_EQ(prompts.shown.back().text,
              QStringLiteral("„%1“\n\nkann nicht geöffnet werden (nicht vorhanden)").arg(path("fehlt")));
    EXPECT_FALSE(rec.isOpen());
    EXPECT_TRUE(rec.path().isEmpty());

    ASSERT_TRUE(QDir().mkpath(path("Ordner")));
    prompts.expectMessage();
    EXPECT_EQ(fileOpen(rec, path("Ordner"), false), -1);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("„%1“\n\nkann nicht geöffnet werden").arg(path("Ordner")));
}

TEST_F(FileHandleTest, AppendWritesAtTheEnd)
{
    put(path("Protokoll.log"), "Zeile 1\n");
    FileHandle rec;
    ASSERT_EQ(fileOpen(rec, path("Protokoll.log"), true), 0);
    EXPECT_EQ(rec.path(), path("Protokoll.log"));
    EXPECT_EQ(fileWrite(rec, "Zeile 2\n", 8), 0);
    char c;
    prompts.expectMessage();
    EXPECT_EQ(fileRead(rec, &c, 1), -1);  // not open for reading
    EXPECT_EQ(contents(path("Protokoll.log")), QByteArray("Zeile 1\nZeile 2\n"));
    EXPECT_EQ(fileWrite(rec, "x", 1), -1);  // closed by the failed read
}

} // namespace
