/*
 * Exercises how files and folders are attached to a record, found again, opened, copied out and
 * removed, using real files below the test's data folder. Most tests put a list of entries in a
 * DictStore and an AttachmentFiles over it, for an owner given by a prefix and a Link. Adding a
 * file copies it into the attachment folder and appends an entry; the other calls take such an
 * entry and derive the path on disk from it again. SetUp puts the folder paths into tavo, which
 * has to happen before a test calls AttachmentFolders::ofCompany().
 */
#include "framework/StoreFixture.h"
#include "core/access/RecordAccess.h"
#include "core/files/AtomicWrite.h"
#include "framework/attachments/Attachments.h"
#include "framework/store/DictStore.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>

namespace {
class AttachmentsTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        QDir home(dataFolder());
        // Spezial2 begins with the name of the folder Spezial, so comparing paths as text without
        // the closing slash would take it for a part of that folder.
        for (const char* d : {"Anhänge", "Spezial/Kunden/2024", "Spezial2", "Quelle", "Ziel"}) ASSERT_TRUE(home.mkpath(d));
        // Both paths end with a slash, because the tests append file names to them directly.
        tavo.anhangPath = dataFolder() + "Anhänge/";
        tavo.jobsPath = dataFolder() + "Spezial/";
        persons.setData(Array{Value(linkedRecord(0x1A, "Anna Adler")), Value(linkedRecord(0x2B, "Bernd Becker"))});
        // Starts with an unmarked list, so that a mark seen later comes from the test's own steps.
        persons.setListChanged(false);
    }
    void TearDown() override
    {
        // The hook outlives the test object. Taking it out here too keeps a simulated disk error
        // from reaching the next test if one ends early.
        setAtomicWriteHookForTest(nullptr);
        StoreFixture::TearDown();
    }
    // Writes a file to attach and returns its path. A failed write is reported through EXPECT,
    // since ASSERT cannot be used in a function that returns a value, so the path comes back even
    // then.
    QString source(const QString& name, const QByteArray& bytes = "Inhalt") const
    {
        const QString path = dataFolder() + "Quelle/" + name;
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    QStringList attachmentFolderFiles() const
    {
        // Hidden files are listed as well, so that a leftover temporary file with a leading dot
        // would show up.
        return QDir(tavo.anhangPath).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Attachments with entries 1 and 2 already there.
    static Array adlerEntries()
    {
        Array a;
        a.append(Value(Dict{{KEY("Link"), Value::int64(1)}, {KEY("File"), Value("Alt.pdf")}}));
        // For a folder entry, File holds a path relative to the folder of special files and not
        // the name of a stored copy.
        a.append(Value(Dict{{KEY("Link"), Value::int64(2)}, {KEY("File"), Value("Kunden")}, {KEY("IsFolder"), Value(true)}}));
        return a;
    }
    DictStore persons{QStringLiteral("Person")};
};
} // namespace

TEST_F(AttachmentsTest, AFileIsCopiedUnderItsOwnersAndItsOwnLink)
{
    DictStore entries(QStringLiteral("AnhangBox"), adlerEntries());
    AttachmentFiles files(entries, AttachmentFolders::ofCompany(), attachmentPrefix(AttachmentKind::Person), 0x1A);
    IoResult result;
    const Link link = files.addFile(source("Angebot.pdf", "PDF-Bytes"), result);
    EXPECT_TRUE(result.ok()) << result.failureText().toStdString();
    // Links 1 and 2 are taken, so the new entry gets 3 and is appended at index 2.
    EXPECT_EQ(link, 3);
    ASSERT_EQ(entries.count(), 3);
    const Dict e = entries.dict(2);
    EXPECT_EQ(dicString(e, KEY("Name")), QStringLiteral("Angebot.pdf"));
    EXPECT_EQ(dicString(e, KEY("File")), QStringLiteral("Angebot.pdf"));
    EXPECT_TRUE(e.value(KEY("Date")).isDate());
    EXPECT_TRUE(e.value(KEY("CreateTime")).isDate());
    EXPECT_FALSE(dicBool(e, KEY("IsFolder")));
    // The stored name is made of the prefix, the owner's Link, the entry's Link and the File text:
    // P, 0x1A and 3 give P1A_3_Angebot.pdf. The entry itself keeps the plain name.
    EXPECT_EQ(fileBytes(tavo.anhangPath + "P1A_3_Angebot.pdf"), QByteArray("PDF-Bytes"));
    EXPECT_EQ(attachmentFolderFiles(), QStringList{"P1A_3_Angebot.pdf"}) << "no temporary file is left";

    // Every list has its letter, and the Links are written in upper-case hexadecimal.
    const struct {
        AttachmentKind kind;
        Link owner, entry;
        const char* name;
    } names[] = {{AttachmentKind::Person, 0x1A, 0x3, "P1A_3_x.pdf"},
                 {AttachmentKind::Article, 0x2000FF, 0xAB, "A2000FF_AB_x.pdf"},
                 {AttachmentKind::Document, 12, 1, "FC_1_x.pdf"},
                 {AttachmentKind::Booking, 0x10, 0x10, "B10_10_x.pdf"}};
    // The path is put together from the entry alone, so no file has to exist here. Owner 12 is C
    // in hexadecimal, which with entry 1 gives FC_1_x.pdf.
    for (const auto& n : names) {
        const Dict entry{{KEY("Link"), Value::int64(n.entry)}, {KEY("File"), Value("x.pdf")}};
        EXPECT_EQ(attachmentFilePath(tavo.anhangPath, attachmentPrefix(n.kind), n.owner, entry),
                  tavo.anhangPath + QString::fromLatin1(n.name));
    }
}

TEST_F(AttachmentsTest, WhatCannotBeCopiedMakesNoEntryAndLeavesNothingBehind)
{
    // A good file for the last two cases, so that the failure there comes from the disk or the
    // setting and not from the source.
    const QString file = source("Brief.odt");
    const struct {
        const char* what;
        QString path;
        bool fullDisk;
        bool noFolder;
        const char* reason;
    } cases[] = {
        {"a missing file", dataFolder() + "Quelle/Fehlt.pdf", false, false, "Sie ist nicht vorhanden."},
        {"a folder", dataFolder() + "Quelle", false, false, "Es ist ein Ordner."},
        {"a full disk", file, true, false, "Kein Speicherplatz"},
        {"no attachment folder", file, false, true, "Es ist kein Ordner für Anhänge eingestellt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Array array = adlerEntries();
        // The store is handed this very array and may work on the same contents. Only an
        // independent deep copy can show afterwards that nothing was changed.
        const Array before = array.deepCopy();
        DictStore entries(QStringLiteral("AnhangBox"), array);
        AttachmentFolders folders = AttachmentFolders::ofCompany();
        if (c.noFolder) folders.folder.clear();
        // The hook returns ENOSPC once the temporary file has been written and 0, for no error, at
        // the other steps. The copy thus fails at a moment when there is already something on disk
        // to clear away.
        if (c.fullDisk)
            setAtomicWriteHookForTest([](const QString&, AtomicWriteStep s) { return s == AtomicWriteStep::TempWritten ? ENOSPC : 0; });
        AttachmentFiles files(entries, folders, QStringLiteral("P"), 0x1A);
        IoResult result;
        EXPECT_EQ(files.addFile(c.path, result), 0);
        // Taken out before the next case, which must not inherit the full disk.
        setAtomicWriteHookForTest(nullptr);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.texts().join(" ").contains(QString::fromUtf8(c.reason))) << result.texts().join(" ").toStdString();
        EXPECT_EQ(array, before) << "the record's attachments are as they were";
        // Hidden files count here, so for the full disk this also shows that the temporary file
        // was removed.
        EXPECT_TRUE(attachmentFolderFiles().isEmpty()) << attachmentFolderFiles().join(", ").toStdString();
    }
}

TEST_F(AttachmentsTest, ALeftoverFileOfTheSameNameIsReplaced)
{
    // A copy whose entry never reached the record (the program was killed) lies where the new one goes.
    const QString leftover = tavo.anhangPath + "P1A_3_Angebot.pdf";
    {
        // The inner block closes the file, so the old bytes are on disk before the copy is made.
        QFile f(leftover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("alt") == 3);
    }
    // With entries 1 and 2 present the new Link is 3, which leads to exactly the path of the
    // leftover file.
    DictStore entries(QStringLiteral("AnhangBox"), adlerEntries());
    AttachmentFiles files(entries, AttachmentFolders::ofCompany(), QStringLiteral("P"), 0x1A);
    IoResult result;
    EXPECT_EQ(files.addFile(source("Angebot.pdf", "neu"), result), 3);
    EXPECT_EQ(fileBytes(leftover), QByteArray("neu"));
}

TEST_F(AttachmentsTest, NamesFromRecordsNeverLeaveTheirFolders)
{
    // Stands outside both attachment folders; the last check of the test shows that no call below
    // removed it.
    const QString outside = dataFolder() + "Fremd.txt";
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    }
    DictStore entries(QStringLiteral("AnhangBox"), Array());
    AttachmentFiles files(entries, AttachmentFolders::ofCompany(), QStringLiteral("P"), 0x1A);
    for (const char* bad : {"../../Fremd.txt", "Unter/Datei.txt", "", "..", "."}) {
        SCOPED_TRACE(bad);
        const Dict entry{{KEY("Link"), Value::int64(4)}, {KEY("File"), Value(bad)}};
        // An empty path means that the name was refused; openablePath then adds the message for
        // the user.
        EXPECT_EQ(files.filePath(entry), QString());
        QString message;
        EXPECT_EQ(files.openablePath(entry, message), QString());
        EXPECT_TRUE(message.contains(QStringLiteral("nicht mehr vorhanden")));
        // Removing treats a refused name as nothing to remove and succeeds, while copying out
        // reports a failure, because the user would otherwise miss a file without being told.
        EXPECT_TRUE(files.removeFiles({entry}).ok());
        IoResult out;
        EXPECT_TRUE(files.copyOut({entry}, dataFolder() + "Ziel", out).isEmpty());
        EXPECT_FALSE(out.ok());
    }
    // The third name starts in a real subfolder and then climbs: the first step up is back at
    // Spezial, the second at the data folder, the third above it. The empty name would mean the
    // folder of special files itself.
    for (const char* bad : {"../Fremd", "/etc", "Kunden/../../..", ""}) {
        SCOPED_TRACE(bad);
        const Dict entry{{KEY("File"), Value(bad)}, {KEY("IsFolder"), Value(true)}};
        EXPECT_EQ(files.folderPath(entry), QString());
        QString message;
        EXPECT_EQ(files.openablePath(entry, message), QString());
        EXPECT_TRUE(message.startsWith(QStringLiteral("Der Ordner\n\n")));
    }
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(AttachmentsTest, AFolderEntryMustLieInsideTheFolderOfSpecialFiles)
{
    const QString spezial = dataFolder() + "Spezial/";
    // By its text the path of this link lies inside Spezial, but it resolves to Quelle. It is
    // refused only if links are followed before the paths are compared.
    ASSERT_TRUE(QFile::link(dataFolder() + "Quelle", spezial + "Verweis"));
    const struct {
        QString chosen;
        QString jobsPath;
        // What the entry would store, or nullopt where the folder is refused.
        std::optional<QString> file;
    } cases[] = {
        {spezial + "Kunden/2024/", spezial, QStringLiteral("Kunden/2024")},
        {spezial + "Kunden", spezial, QStringLiteral("Kunden")},
        {spezial, spezial, std::nullopt},                          // the folder itself
        {dataFolder() + "Spezial2/", spezial, std::nullopt},        // a sibling of a similar name
        {dataFolder() + "Quelle/", spezial, std::nullopt},          // outside
        {spezial + "Verweis/", spezial, std::nullopt},              // a link inside that leads outside
        {spezial + "Kunden/", QString(), std::nullopt},             // no folder of special files set
        {spezial + "Fehlt/", spezial, std::nullopt},                // no such folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        // The part below jobsPath is kept, without the closing slash: Spezial/Kunden/2024/ becomes
        // Kunden/2024.
        EXPECT_EQ(folderEntryName(c.jobsPath, c.chosen), c.file);
    }

    DictStore entries(QStringLiteral("AnhangBox"), Array());
    AttachmentFiles files(entries, AttachmentFolders::ofCompany(), QStringLiteral("P"), 0x1A);
    IoResult refused;
    // A refusal gives Link 0, leaves the list empty and names both folders in the message.
    EXPECT_EQ(files.addFolder(dataFolder() + "Spezial2/", refused), 0);
    EXPECT_EQ(refused.failureText(), QStringLiteral("\"%1Spezial2/\"\n\nmuß innerhalb des Ordners\n\n\"%2\" liegen!")
                                         .arg(dataFolder(), spezial));
    EXPECT_EQ(entries.count(), 0);
    IoResult result;
    const Link link = files.addFolder(spezial + "Kunden/2024/", result);
    ASSERT_NE(link, 0);
    const Dict e = entries.dict(0);
    EXPECT_EQ(dicString(e, KEY("File")), QStringLiteral("Kunden/2024"));
    EXPECT_TRUE(dicBool(e, KEY("IsFolder")));
    EXPECT_EQ(files.filePath(e), QString()) << "a folder entry has no stored file";
    QString message;
    EXPECT_EQ(files.openablePath(e, message), spezial + "Kunden/2024");
    // The same entry is asked again after its folder has gone: whether the folder exists is looked
    // up at each opening, not remembered from the time it was added.
    ASSERT_TRUE(QDir(spezial + "Kunden/2024").removeRecursively());
    EXPECT_EQ(files.openablePath(e, message), QString());
    EXPECT_EQ(message, QStringLiteral("Der Ordner\n\n%1Kunden/2024\n\nist nicht vorhanden!").arg(spezial));
    EXPECT_TRUE(files.removeFiles({e}).ok());
    EXPECT_TRUE(QDir(spezial + "Kunden").exists()) << "deleting a folder entry deletes nothing on disk";
}

TEST_F(AttachmentsTest, OpeningHandsOverTheStoredFileButNoProgram)
{
    DictStore entries(QStringLiteral("AnhangBox"), Array());
    // The list starts empty, so the Links begin at 1 and the first copy is stored as
    // A7_1_Plan.pdf.
    AttachmentFiles files(entries, AttachmentFolders::ofCompany(), QStringLiteral("A"), 0x7);
    IoResult result;
    const std::vector<Link> links =
        files.addFiles({source("Plan.pdf"), source("start.sh"), source("Starter.desktop")}, result);
    ASSERT_EQ(links.size(), 3u);
    // The execute permission is set on the stored copy, since that is the file that would be
    // opened. The .desktop file gets no such permission and is refused all the same.
    ASSERT_TRUE(QFile::setPermissions(tavo.anhangPath + "A7_2_start.sh", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QString message;
    EXPECT_EQ(files.openablePath(entries.dict(0), message), tavo.anhangPath + "A7_1_Plan.pdf");
    for (int i : {1, 2}) {
        // Emptied so that the text checked below cannot be left over from the previous file.
        message.clear();
        EXPECT_EQ(files.openablePath(entries.dict(i), message), QString());
        EXPECT_TRUE(message.contains(QStringLiteral("aus Sicherheitsgründen nicht geöffnet"))) << message.toStdString();
    }
    // The entry stays while its file goes, as when somebody deletes the file by hand. Opening then
    // gives a message, but removing still succeeds.
    ASSERT_TRUE(QFile::remove(tavo.anhangPath + "A7_1_Plan.pdf"));
    EXPECT_EQ(files.openablePath(entries.dict(0), message), QString());
    EXPECT_EQ(message, QStringLiteral("Die Datei\n\n%1A7_1_Plan.pdf\n\nist nicht mehr vorhanden").arg(tavo.anhangPath));
    EXPECT_TRUE(files.removeFiles({entries.dict(0)}).ok()) << "a file that is gone already is no failure";
}

TEST_F(AttachmentsTest, CopiesOutTakeTheirOwnNamesAndOverwriteNothing)
{
    const QString to = dataFolder() + "Ziel/";
    const struct {
        const char* name;
        QStringList taken;
        // The addition goes before the last dot, so archiv.tar.gz becomes archiv.tar - Kopie.gz. A
        // leading dot does not begin an ending, which is why .profil gets it at the end. Counting
        // starts with 2 at the second copy.
        const char* free;
    } names[] = {
        {"Brief.pdf", {}, "Brief.pdf"},
        {"Brief.pdf", {"Brief.pdf"}, "Brief - Kopie.pdf"},
        {"Brief.pdf", {"Brief.pdf", "Brief - Kopie.pdf"}, "Brief - Kopie 2.pdf"},
        {"Notiz", {"Notiz"}, "Notiz - Kopie"},
        {"archiv.tar.gz", {"archiv.tar.gz"}, "archiv.tar - Kopie.gz"},
        {".profil", {".profil"}, ".profil - Kopie"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        // A fresh folder for each row, so that just the names in taken are occupied.
        QTemporaryDir dir;
        for (const QString& t : n.taken) {
            QFile f(QDir(dir.path()).filePath(t));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(freeCopyName(dir.path(), QString::fromLatin1(n.name)), QString::fromLatin1(n.free));
    }

    // Two attachments of the same name, dragged out to a folder that holds one of that name.
    DictStore entries(QStringLiteral("AnhangBox"), Array());
    AttachmentFiles files(entries, AttachmentFolders::ofCompany(), QStringLiteral("P"), 0x2B);
    IoResult result;
    // Both entries carry the File name Rechnung.pdf. Their stored copies do not collide, because
    // the entry Links 1 and 2 are part of the names on disk.
    files.addFile(source("Rechnung.pdf", "eins"), result);
    files.addFile(source("Rechnung.pdf", "zwei"), result);
    {
        QFile f(to + "Rechnung.pdf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("schon da") == 8);
    }
    // Rechnung.pdf is occupied, so the first entry becomes Rechnung - Kopie.pdf. The second finds
    // that one occupied too and becomes Rechnung - Kopie 2.pdf; the returned paths follow the
    // order of the entries.
    const QStringList written = files.copyOut({entries.dict(0), entries.dict(1)}, to, result);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(written, (QStringList{to + "Rechnung - Kopie.pdf", to + "Rechnung - Kopie 2.pdf"}));
    EXPECT_EQ(fileBytes(to + "Rechnung.pdf"), QByteArray("schon da"));
    EXPECT_EQ(fileBytes(to + "Rechnung - Kopie.pdf"), QByteArray("eins"));
    EXPECT_EQ(fileBytes(to + "Rechnung - Kopie 2.pdf"), QByteArray("zwei"));
}

TEST_F(AttachmentsTest, TheOwnerIsFoundByItsLinkAndMarkedChanged)
{
    // The owner holds the store and a Link rather than a row, so it stays valid when rows move.
    AttachmentOwner owner{&persons, 0x2B, AttachmentKind::Person};
    EXPECT_EQ(owner.prefix(), QStringLiteral("P"));
    ASSERT_TRUE(owner.record().isDict());
    EXPECT_FALSE(persons.dict(1).contains(KEY("AnhangArray")));
    // Asking for the attachments creates the missing array inside the record. A separate empty
    // array would not do, because entries added to it would never reach the record.
    const Value array = owner.attachments();
    ASSERT_TRUE(array.isArray());
    Dict becker = persons.dict(1);
    EXPECT_TRUE(array.toArray().sameAs(dicArray(becker, KEY("AnhangArray")))) << "made in the record itself";
    EXPECT_EQ(attachmentCount(persons.dict(1)), 0);
    // Creating the empty array is no change to save; whoever really adds something has to call
    // markChanged.
    EXPECT_FALSE(persons.listChanged());
    owner.markChanged();
    EXPECT_TRUE(persons.listChanged());

    // The store sorted meanwhile: the owner is still found by its Link; one that went finds nothing.
    persons.sortByKey(KEY("Name"), false);
    // Sorting by name in descending order moves this record from row 1 to row 0.
    EXPECT_EQ(dicString(owner.record().toDict(), KEY("Name")), QStringLiteral("Bernd Becker"));
    // No record has this Link. Both calls give null, so nothing is attached to a wrong record.
    AttachmentOwner gone{&persons, 0x99, AttachmentKind::Person};
    EXPECT_TRUE(gone.record().isNull());
    EXPECT_TRUE(gone.attachments().isNull());
}
