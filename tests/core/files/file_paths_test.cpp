/*
 * Checks the path helpers on real folders, files and symbolic links below the fixture's data
 * folder. Links are resolved, missing folders made, stored paths turned into full ones and back,
 * names from records held inside their folder, and entries deleted or described. A slash at the
 * end marks a folder path, so the expected strings depend on it. Refusals show as an empty or null
 * string, a negative number or an IoResult, depending on the helper. Tests for data paths call
 * useDataFolder first, because those helpers start from the data path in the company state.
 */
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/files/ConfinedPaths.h"
#include "core/files/DeletePath.h"
#include "core/files/FileInfo.h"
#include "core/files/FilePaths.h"
#include "support/Fakes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class FilePathsTest : public GlobalsFixture {
protected:
    QString path(const char* name) const { return dataFolder() + QString::fromUtf8(name); }
    static void put(const QString& p, const QByteArray& data = "x")
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
};

TEST_F(FilePathsTest, AliasesAreFollowed)
{
    ASSERT_TRUE(QDir().mkpath(path("echt/Anhang")));
    ASSERT_TRUE(QFile::link(path("echt"), path("verweis")));
    // The data folder may itself lie behind a link, so the expected value has to be the canonical
    // path and not the one that was put together.
    const QString real = QDir(path("echt")).canonicalPath();
    EXPECT_EQ(resolveAlias(path("verweis"), false), real);
    // The slash that was passed in is found again after the resolved path, so a file name can be
    // appended directly.
    EXPECT_EQ(resolveAlias(path("verweis/"), true), real + QLatin1Char('/'));
    EXPECT_EQ(joinPathResolve(dataFolder(), QStringLiteral("verweis")), real);
    // No link, or a broken one: unchanged.
    EXPECT_EQ(resolveAlias(path("echt/"), true), path("echt/"));
    // QFile::link also makes links to targets that do not exist. Such a path comes back as given,
    // with no slash added.
    ASSERT_TRUE(QFile::link(path("nirgends"), path("kaputt")));
    EXPECT_EQ(resolveAlias(path("kaputt"), true), path("kaputt"));
    EXPECT_EQ(subFolderPath(dataFolder(), QStringLiteral("verweis"), false), real + QLatin1Char('/'));
}

TEST_F(FilePathsTest, SubFolderPathMakesMissingFolders)
{
    ASSERT_TRUE(QDir().mkpath(path("PDF")));
    // The file shows afterwards that asking for a folder that already exists neither empties nor
    // replaces it.
    put(path("PDF/Rechnung.pdf"));
    EXPECT_EQ(subFolderPath(dataFolder(), QStringLiteral("PDF"), true), path("PDF/"));
    EXPECT_TRUE(QFile::exists(path("PDF/Rechnung.pdf")));
    // Both levels are missing here, so "Jobs" has to be made before "2026".
    EXPECT_EQ(subFolderPath(dataFolder(), QStringLiteral("Jobs/2026"), true), path("Jobs/2026/"));
    EXPECT_TRUE(QFileInfo(path("Jobs/2026")).isDir());

    // A plain file occupies the name, so no folder can be made. The path is returned regardless,
    // and only the failure argument tells the caller that it is not usable.
    put(path("Datei"));
    IoResult failure;
    EXPECT_EQ(subFolderPath(dataFolder(), QStringLiteral("Datei"), true, &failure), path("Datei/"));
    EXPECT_EQ(failure.texts(), QStringList(QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(path("Datei/"))));
    EXPECT_EQ(makeFolders(path("Datei")), -1);
    EXPECT_EQ(makeFolders(path("a/b/c")), 0);
}

TEST_F(FilePathsTest, TrashFoldersGiveNoPath)
{
    // "Mandant" is never created: the path comes from the URL alone and gets its slash without a
    // look at the disk.
    EXPECT_EQ(folderPathOfURL(QUrl::fromLocalFile(path("Mandant"))), path("Mandant/"));
    // One path for each trash layout: in the home folder, on a mounted volume below a user number,
    // on a stick with the number in the folder name, and in the desktop's data location.
    const QString trashes[] = {
        QStringLiteral("/home/anna/.Trash/Mandant"),
        QStringLiteral("/Volumes/Daten/.Trashes/501/Mandant"),
        QStringLiteral("/media/usb/.Trash-1000/files/Mandant"),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/Mandant"),
    };
    for (const QString& t : trashes) EXPECT_TRUE(folderPathOfURL(QUrl::fromLocalFile(t)).isNull()) << t.toStdString();
    // The name contains "Trash" but is an ordinary folder, so a plain search for that word would
    // refuse too much.
    EXPECT_FALSE(isInTrash(QStringLiteral("/home/anna/Trashcan-Ideen/")));
    EXPECT_TRUE(folderPathOfURL(QUrl(QStringLiteral("https://example.org/x"))).isNull());
}

TEST_F(FilePathsTest, DataPathsRoundTrip)
{
    useDataFolder(dataFolder());
    EXPECT_EQ(relativeDataPath(path("Anhang/Brief.pdf")), QStringLiteral("Anhang/Brief.pdf"));
    EXPECT_EQ(dataPath(QStringLiteral("Anhang/Brief.pdf")), path("Anhang/Brief.pdf"));
    // A path outside the data folder cannot be made relative and stays absolute; dataPath must
    // then hand it back without putting the data folder in front.
    const QString outside = QStringLiteral("/srv/austausch/Brief.pdf");
    EXPECT_EQ(relativeDataPath(outside), outside);
    EXPECT_EQ(dataPath(relativeDataPath(outside)), outside);
    // An empty entry stays empty. Joined with the data folder it would turn into a path that
    // exists.
    EXPECT_EQ(dataPath(QString()), QString());
    EXPECT_EQ(dataPath(relativeDataPath(companyState().dataPath)), companyState().dataPath);
}

TEST_F(FilePathsTest, NamesFromRecordsStayInTheirFolder)
{
    useDataFolder(dataFolder());
    EXPECT_EQ(pathInFolder(path("Anhang"), QStringLiteral("Brief.pdf")), path("Anhang/Brief.pdf"));
    // The folder may be given with or without its slash; the result has exactly one between folder
    // and name.
    EXPECT_EQ(pathInFolder(path("Anhang/"), QStringLiteral("Brief.pdf")), path("Anhang/Brief.pdf"));
    EXPECT_EQ(confinedDataPath(QStringLiteral("Anhang/Brief.pdf")), path("Anhang/Brief.pdf"));
    // An absolute path is accepted as long as it lies inside the data folder.
    EXPECT_EQ(confinedDataPath(path("Anhang/Brief.pdf")), path("Anhang/Brief.pdf"));
    EXPECT_EQ(confinedDataPath(QStringLiteral("Anhang/")), path("Anhang/"));
    // Names that would leave the folder or are not proper names: empty, dots, a climb in the
    // middle, absolute paths, empty components. The null character is refused because system calls
    // end a path there, so "x\0y" would open "x".
    const QString refused[] = {
        QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../Personen"),
        QStringLiteral("Anhang/../../etc/passwd"), QStringLiteral("/etc/passwd"),
        QStringLiteral("a//b"), QStringLiteral("/"), QStringLiteral("x") + QChar(0) + QStringLiteral("y"),
        companyState().dataPath.chopped(1) + QStringLiteral("-anders/Brief.pdf"),
    };
    for (const QString& r : refused) {
        EXPECT_TRUE(confinedDataPath(r).isEmpty()) << r.toStdString();
        // pathInFolder takes a single name, so an entry with any slash is refused there too. The
        // entry with the null character does not meet this condition and is tried with
        // confinedDataPath only.
        if (r.contains(QLatin1Char('/')) || r.isEmpty() || r == QLatin1String(".") || r == QLatin1String("..")) {
            EXPECT_TRUE(pathInFolder(path("Anhang"), r).isEmpty()) << r.toStdString();
        }
    }
}

TEST_F(FilePathsTest, DeleteRefusesTheWrongKind)
{
    ASSERT_TRUE(QDir().mkpath(path("Ordner/innen")));
    put(path("Ordner/innen/datei"));
    put(path("Datei"));
    // The second argument says which kind the caller means to delete. On a mismatch nothing is
    // removed, not even the contents, and the message names the kind that was found.
    IoResult r = deletePath(path("Ordner"), DeleteFile);
    EXPECT_EQ(r.code(), -1);
    EXPECT_EQ(r.texts(), QStringList(QStringLiteral("Achtung!|%1|ist ein Ordner").arg(path("Ordner"))));
    EXPECT_TRUE(QFile::exists(path("Ordner/innen/datei")));
    r = deletePath(path("Datei"), DeleteFolder);
    EXPECT_EQ(r.code(), -1);
    EXPECT_EQ(r.texts(), QStringList(QStringLiteral("Achtung!|%1|ist eine Datei").arg(path("Datei"))));
    EXPECT_TRUE(QFile::exists(path("Datei")));

    // Still a failure by its code, but without text, so a caller that shows the texts stays quiet.
    r = deletePath(path("fehlt"), DeleteFile);
    EXPECT_EQ(r.code(), -1);
    EXPECT_TRUE(r.texts().isEmpty()) << "nothing there is no message";
    // With the right kind the folder goes together with the nested "innen/datei".
    EXPECT_TRUE(deletePath(path("Ordner"), DeleteFolder).ok());
    EXPECT_FALSE(QFile::exists(path("Ordner")));
    EXPECT_TRUE(deletePath(path("Datei"), DeleteEither).ok());
    EXPECT_FALSE(QFile::exists(path("Datei")));
}

TEST_F(FilePathsTest, DeletingALinkNeverTouchesItsTarget)
{
    ASSERT_TRUE(QDir().mkpath(path("Ziel")));
    put(path("Ziel/wichtig"));
    ASSERT_TRUE(QFile::link(path("Ziel"), path("Verweis")));
    // With a slash at the end the system would look through the link at the folder behind it, so
    // the slash must not lead the deletion there.
    EXPECT_TRUE(deletePath(path("Verweis/"), DeleteEither).ok());
    // isSymLink looks at the link itself, whereas QFile::exists would follow it to the target.
    EXPECT_FALSE(QFileInfo(path("Verweis")).isSymLink());
    EXPECT_TRUE(QFile::exists(path("Ziel/wichtig")));
    // A link inside a deleted folder goes with it, its target stays.
    ASSERT_TRUE(QDir().mkpath(path("Weg")));
    ASSERT_TRUE(QFile::link(path("Ziel"), path("Weg/Verweis")));
    EXPECT_TRUE(deletePath(path("Weg"), DeleteFolder).ok());
    EXPECT_TRUE(QFile::exists(path("Ziel/wichtig")));
}

TEST_F(FilePathsTest, SizeInfoAndNames)
{
    put(path("Personen"), QByteArray(1234, 'p'));
    IoResult report;
    EXPECT_EQ(fileSize(path("Personen"), &report), 1234);
    EXPECT_TRUE(report.ok());
    // The report is optional. Without it the return value alone carries the failure, as sizes are
    // never negative.
    EXPECT_EQ(fileSize(path("fehlt")), -3);
    EXPECT_EQ(fileSize(path("fehlt"), &report), -3);
    EXPECT_EQ(report.code(), -3);
    EXPECT_EQ(report.texts(), QStringList(QStringLiteral("„%1“||kann nicht geöffnet werden (nicht vorhanden)").arg(path("fehlt"))));

    FileInfoRecord info;
    ASSERT_EQ(fileInfo(path("Personen"), info), 0);
    EXPECT_EQ(info.folder, 0);
    EXPECT_EQ(info.size, 1234);
    // Local seconds: the offset of the file's own date (summer or winter time).
    const QDateTime m = QFileInfo(path("Personen")).lastModified();
    // For a zone one hour ahead of UTC the value is 3600 larger than the epoch seconds. Taking the
    // offset of today instead would be an hour off for files from the other half of the year.
    EXPECT_EQ(info.modificationTime, m.toSecsSinceEpoch() + m.offsetFromUtc());
    EXPECT_NE(info.creationTime, 0);
    ASSERT_EQ(fileInfo(dataFolder(), info), 0);
    EXPECT_EQ(info.folder, 1);
    EXPECT_EQ(fileInfo(path("fehlt"), info), -3);

    EXPECT_EQ(fileNameIfExists(path("Personen")), QStringLiteral("Personen"));
    EXPECT_EQ(fileNameIfExists(path("fehlt")), QString());
    // Set last, because from here on the helper gives the full path instead of the bare name.
    g.debug = 1;
    EXPECT_EQ(fileNameIfExists(path("Personen")), path("Personen"));
}

TEST(FileNameOrder, IsCaseSensitive)
{
    QStringList names{QStringLiteral("b.crash"), QStringLiteral("B.crash"), QStringLiteral("a.crash"),
                      QStringLiteral("A.crash")};
    // Sorted by character code: A is 65, B is 66, a is 97, b is 98, so all capitals come first. A
    // sort by language rules would put "a" next to "A".
    sortFileNames(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("A.crash"), QStringLiteral("B.crash"), QStringLiteral("a.crash"),
                                  QStringLiteral("b.crash")}));
}

} // namespace
