#pragma once
#include "core/files/IoResult.h"
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class DictStore;
class RecordStore;

// Attachments of a record: files copied into the company's attachment folder,
// or references to folders inside its folder of special files. A record keeps
// them in "AnhangArray", one entry ("Link" within the array, "Name", "File",
// "Date", "IsFolder", "CreateTime") each.
//
// The copy of a file lies in the attachment folder under
// "<prefix><owner Link>_<entry Link>_<File>" (Links in upper-case hexadecimal):
// the prefix names the owner's list, so that records of different lists never
// share a name. "File" comes from records, files and other machines: it is
// used only when it is a plain file name, and a folder entry only when its
// folder lies inside the folder of special files.

// The list a record with attachments belongs to.
enum class AttachmentKind { Article, Booking, Document, Person };
// "A", "B", "F", "P".
QString attachmentPrefix(AttachmentKind kind);

// The folders attachments live in, each ending in "/" (empty: none set).
struct AttachmentFolders {
    QString folder;    // copies of files ("AnhangPath")
    QString jobsPath;  // folder entries lie inside it ("JobsPath")
    // The running company's.
    static AttachmentFolders ofCompany();
};

// The record that owns attachments: named by its store and Link, so that a
// store that sorted or replaced it meanwhile still finds it.
struct AttachmentOwner {
    RecordStore* store = nullptr;
    Link link = 0;
    AttachmentKind kind = AttachmentKind::Person;

    QString prefix() const { return attachmentPrefix(kind); }
    // The record's dictionary; null when it is gone.
    Value record() const;
    // Its "AnhangArray", made when missing; null when the record is gone.
    Value attachments() const;
    // The record's attachments changed: it is marked for saving and for the other machines.
    void markChanged() const;
};

// The number of attachments a record has.
int attachmentCount(const Dict& record);

// The stored file of a file entry; empty for a folder entry, for an entry
// whose "File" is no plain file name and without an attachment folder.
QString attachmentFilePath(const QString& folder, const QString& prefix, Link owner, const Dict& entry);
// The folder of a folder entry: the folder of special files followed by
// "File", a relative path of plain names; empty otherwise.
QString attachmentFolderPath(const QString& jobsPath, const Dict& entry);
// A chosen folder as a folder entry's "File": its path relative to the folder
// of special files, both taken with their links resolved; none when it does
// not lie inside (the folder itself, a sibling of a similar name and every
// folder when none is set do not).
std::optional<QString> folderEntryName(const QString& jobsPath, const QString& chosen);
// The name a copy takes in a folder where `name` is taken already:
// "Brief - Kopie.pdf", then "Brief - Kopie 2.pdf", ...; a name without
// extension has none ("Notiz - Kopie"). Empty when every name up to 999 is taken.
QString freeCopyName(const QString& folder, const QString& name);

// What is done to one record's attachments: the entries made for files and
// folders (through a store over its "AnhangArray", which gives their Links),
// and their stored files. Nothing here asks or shows anything: failures come
// back in an IoResult with their German message.
class AttachmentFiles {
public:
    AttachmentFiles(DictStore& entries, AttachmentFolders folders, QString prefix, Link owner);

    // Copies the file into the attachment folder as a new entry ("Name" and
    // "File" its file name, "Date" now), written through a temporary file so
    // that a full disk leaves nothing behind. A missing file, a folder, a
    // name that cannot be stored or a failed copy makes no entry: 0 and the
    // reason in `result`. Else the new entry's Link.
    Link addFile(const QString& path, IoResult& result);
    // Each file in order; answers the Links of the entries made.
    std::vector<Link> addFiles(const QStringList& paths, IoResult& result);
    // A folder entry ("File" relative to the folder of special files,
    // "IsFolder"); refused when the folder does not lie inside that folder.
    Link addFolder(const QString& folder, IoResult& result);

    QString filePath(const Dict& entry) const;
    QString folderPath(const Dict& entry) const;
    // What opening an entry hands to the desktop: its stored file, or its
    // folder (which must still lie inside the folder of special files). Empty,
    // with the message to show, when it is missing, its name is refused or it
    // is a program (executable, or a desktop launcher).
    QString openablePath(const Dict& entry, QString& message) const;
    // Removes the stored files of the entries; folder entries have none, a
    // missing file is no failure, a refused name removes nothing.
    IoResult removeFiles(const std::vector<Dict>& entries) const;
    // Copies the stored files into `destination` under their "File" names (a
    // name taken there gets " - Kopie", see freeCopyName). Answers the paths
    // written; the entries that could not be copied are in `result`.
    QStringList copyOut(const std::vector<Dict>& entries, const QString& destination, IoResult& result) const;

private:
    Link newEntry(const QString& file, bool folder);

    DictStore* entries_;
    AttachmentFolders folders_;
    QString prefix_;
    Link owner_;
};

// Copies a file through a temporary file in the target's folder and a rename,
// so that the target is either the whole copy or as it was.
IoResult copyFileAtomically(const QString& from, const QString& to);
