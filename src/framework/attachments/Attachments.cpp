/*
 * Keeps the files behind a record's attachment entries in step with the entries. An entry stores
 * just a name; the path is worked out anew on each use from folder, list prefix, owner Link and
 * entry Link, and comes out empty when the name is refused, so callers test for an empty path
 * before touching the disk. Folder entries hold a path relative to the folder of special files and
 * have no copy of their own. Adding makes the entry first and the file second, and takes the entry
 * back if the copy fails. Failures are gathered in an IoResult.
 */
#include "framework/attachments/Attachments.h"

#include "core/access/RecordAccess.h"
#include "core/files/AtomicWrite.h"
#include "core/files/ConfinedPaths.h"
#include "core/state/Globals.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/ui/RememberedFolder.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/store/DictStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


QString attachmentPrefix(AttachmentKind kind)
{
    switch (kind) {
    case AttachmentKind::Article: return QStringLiteral("A");
    case AttachmentKind::Booking: return QStringLiteral("B");
    case AttachmentKind::Document: return QStringLiteral("F");
    case AttachmentKind::Person: break;
    }
    // Person shares this return with any value outside the enumeration.
    return QStringLiteral("P");
}

AttachmentFolders AttachmentFolders::ofCompany()
{
    return {folderPathWithSlash(tavo.anhangPath), folderPathWithSlash(tavo.jobsPath)};
}

// ---- The owner

Value AttachmentOwner::record() const
{
    // Link 0 stands for no record, as it does in the results of addFile and addFolder.
    if (!store || link == 0) return Value();
    return store->dic4sortLink(link);
}

Value AttachmentOwner::attachments() const
{
    const Value r = record();
    if (!r.isDict()) return Value();
    Dict d = r.toDict();
    return Value(dicArray(d, KEY("AnhangArray")));
}

void AttachmentOwner::markChanged() const
{
    if (!store) return;
    // The position is looked up by Link at the moment of marking, since sorting may have moved the
    // record; a negative index means it is gone.
    const int i = store->indexOfLink(link);
    if (i >= 0) store->setChanged(i);
}

int attachmentCount(const Dict& record)
{
    // Counting reads the record as it is and does not create a missing array, unlike
    // AttachmentOwner::attachments.
    const Value* v = record.find(KEY("AnhangArray"));
    return v && v->isArray() ? v->toArray().size() : 0;
}

// ---- Paths

QString attachmentFilePath(const QString& folder, const QString& prefix, Link owner, const Dict& entry)
{
    if (dicBool(entry, KEY("IsFolder"))) return QString();
    const QString file = dicString(entry, KEY("File"));
    if (!isPlainFileName(file)) return QString();
    // For prefix "F", owner 0x1A2, entry Link 3 and "Brief.pdf" this gives "F1A2_3_Brief.pdf". The
    // entry Link lets one record hold two files of the same name.
    const QString name = fmt(QStringLiteral("%@%lX_%lX_%@"), prefix, owner, dicLong(entry, KEY("Link")), file);
    return pathInFolder(folder, name);
}

namespace {
// A relative path of plain names ("Kunden/2024", a final "/" allowed).
bool isRelativeInside(const QString& rel)
{
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/'))) return false;
    const QStringList parts = rel.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // "Kunden/2024/" splits into "Kunden", "2024" and an empty last part, which is passed over
        // here.
        if (parts[i].isEmpty() && i == parts.size() - 1) continue;
        if (!isPlainFileName(parts[i])) return false;
    }
    return true;
}

QString canonicalFolder(const QString& path)
{
    // Qt answers an empty path when the folder does not exist, so a missing folder counts as lying
    // nowhere.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QString() : folderPathWithSlash(c);
}

// Whether an existing folder lies inside the folder of special files once links are resolved.
bool liesInside(const QString& jobsPath, const QString& folder)
{
    const QString base = canonicalFolder(jobsPath);
    const QString inner = canonicalFolder(folder);
    // Both paths end in "/", so "/data/Spezial2/" does not pass as inside "/data/Spezial/". The
    // size comparison rules out the folder itself.
    return !base.isEmpty() && !inner.isEmpty() && inner.size() > base.size() && inner.startsWith(base);
}
} // namespace

QString attachmentFolderPath(const QString& jobsPath, const Dict& entry)
{
    if (jobsPath.isEmpty() || !dicBool(entry, KEY("IsFolder"))) return QString();
    const QString rel = dicString(entry, KEY("File"));
    // This checks the text alone and does not look at the disk; openablePath tests existence and
    // resolved links before the folder is opened.
    if (!isRelativeInside(rel)) return QString();
    return folderPathWithSlash(jobsPath) + rel;
}

std::optional<QString> folderEntryName(const QString& jobsPath, const QString& chosen)
{
    if (jobsPath.isEmpty() || !liesInside(jobsPath, chosen)) return std::nullopt;
    const QString base = canonicalFolder(jobsPath);
    // Cutting by length works because both paths are in resolved form: with base "/data/Spezial/"
    // (14 characters), "/data/Spezial/Kunden/2024/" leaves "Kunden/2024/", and the final "/" is
    // then dropped.
    QString rel = canonicalFolder(chosen).mid(base.size());
    if (rel.endsWith(QLatin1Char('/'))) rel.chop(1);
    if (!isRelativeInside(rel)) return std::nullopt;
    return rel;
}

QString freeCopyName(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (!dir.exists(name)) return name;
    // A leading point is part of the name ("".profile" has no extension).
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString ext = hasExtension ? name.mid(dot) : QString();
    for (int n = 1; n < 1000; ++n) {
        // The first copy carries no number; counting shows from 2 on.
        const QString copy = base + QStringLiteral(" - Kopie") + (n > 1 ? QStringLiteral(" %1").arg(n) : QString()) + ext;
        if (!dir.exists(copy)) return copy;
    }
    return QString();
}

// The source is opened before the write begins, so an unreadable source leaves the target
// untouched. The content then passes through a buffer of 1 MiB, which keeps memory use independent
// of the file's size.
IoResult copyFileAtomically(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return IoResult::failure(fmt(QStringLiteral("„%@“||kann nicht gelesen werden:|%@."), displayPath(from),
                                     in.errorString()));
    return writeFileAtomically(
        to,
        [&in, &from](AtomicWriteSink& sink) {
            QByteArray buffer(1 << 20, Qt::Uninitialized);
            for (;;) {
                const qint64 n = in.read(buffer.data(), buffer.size());
                // A read error has to be returned as a failure; ending the loop as at the end of
                // the file would turn a partly read source into the target.
                if (n < 0)
                    return IoResult::failure(fmt(QStringLiteral("„%@“||kann nicht gelesen werden:|%@."),
                                                 displayPath(from), in.errorString()));
                // A failed write is kept by the sink and reported by the write.
                if (n == 0 || !sink.write(buffer.constData(), size_t(n))) return IoResult();
            }
        },
        false);
}

// ---- A record's attachments

AttachmentFiles::AttachmentFiles(DictStore& entries, AttachmentFolders folders, QString prefix, Link owner)
    : entries_(&entries), folders_(std::move(folders)), prefix_(std::move(prefix)), owner_(owner)
{
}

QString AttachmentFiles::filePath(const Dict& entry) const
{
    return attachmentFilePath(folders_.folder, prefix_, owner_, entry);
}

QString AttachmentFiles::folderPath(const Dict& entry) const { return attachmentFolderPath(folders_.jobsPath, entry); }

// Makes the entry in the store and answers its Link, or 0 when the store gives no dictionary. A
// folder entry gets the "IsFolder" mark, a file entry a "Name" equal to its file name.
Link AttachmentFiles::newEntry(const QString& file, bool folder)
{
    int index = -1;
    const Value v = entries_->addListEntry(nullptr, true, &index);
    if (!v.isDict()) return 0;
    Dict e = v.toDict();
    e.set(KEY("Date"), Value(dateOfDateTime(programClock().now())));
    dicSetString(e, KEY("File"), file);
    if (folder) dicSetBool(e, KEY("IsFolder"), true);
    else dicSetString(e, KEY("Name"), file);
    return entries_->linkAt(index);
}

Link AttachmentFiles::addFile(const QString& path, IoResult& result)
{
    const QFileInfo source(path);
    const QString file = source.fileName();
    // Puts the reason into the result and answers Link 0, so each check below can return it
    // directly.
    auto refuse = [&](const QString& reason) {
        result.fail(fmt(QStringLiteral("Die Datei „%@“ kann nicht als Anhang übernommen werden:|%@"),
                        displayPath(path), reason));
        return Link(0);
    };
    if (folders_.folder.isEmpty()) return refuse(QStringLiteral("Es ist kein Ordner für Anhänge eingestellt."));
    if (!source.exists()) return refuse(QStringLiteral("Sie ist nicht vorhanden."));
    if (source.isDir()) return refuse(QStringLiteral("Es ist ein Ordner."));
    if (!isPlainFileName(file)) return refuse(QStringLiteral("Ihr Name kann nicht gespeichert werden."));
    // The entry has to exist before the copy, because its Link is part of the stored file's name.
    // The checks above come first so that a refused file does not touch the list.
    const Link link = newEntry(file, false);
    if (link == 0) return refuse(QStringLiteral("Die Liste der Anhänge ist voll."));
    const int index = entries_->indexOfLink(link);
    const QString target = filePath(entries_->dict(index));
    // No entry of this record names the target, so a file there is a leftover and is replaced.
    const IoResult copied = target.isEmpty() ? IoResult::failure(QStringLiteral("Ihr Name kann nicht gespeichert werden."))
                                       : copyFileAtomically(path, target);
    if (!copied.ok()) {
        // Takes the new entry back, so that the list does not name a file that was not written.
        entries_->removeAt(index);
        result.add(copied);
        return 0;
    }
    return link;
}

std::vector<Link> AttachmentFiles::addFiles(const QStringList& paths, IoResult& result)
{
    std::vector<Link> links;
    // A file that fails leaves its reason in the result and the rest are still tried, so the
    // answer can be shorter than the paths.
    for (const QString& p : paths)
        if (const Link l = addFile(p, result)) links.push_back(l);
    return links;
}

// Copies nothing: the entry refers to the folder where it lies.
Link AttachmentFiles::addFolder(const QString& folder, IoResult& result)
{
    const std::optional<QString> rel = folderEntryName(folders_.jobsPath, folder);
    if (!rel) {
        result.fail(fmt(QStringLiteral("\"%@\"\n\nmuß innerhalb des Ordners\n\n\"%@\" liegen!"), folder,
                        folders_.jobsPath.isEmpty() ? QStringLiteral("Spezial") : folders_.jobsPath));
        return 0;
    }
    const Link link = newEntry(*rel, true);
    if (link == 0) result.fail(QStringLiteral("Die Liste der Anhänge ist voll."));
    return link;
}

QString AttachmentFiles::openablePath(const Dict& entry, QString& message) const
{
    if (dicBool(entry, KEY("IsFolder"))) {
        const QString folder = folderPath(entry);
        // A refused path is empty, so the message shows the two stored parts joined instead.
        const QString shown = folder.isEmpty() ? folders_.jobsPath + dicString(entry, KEY("File")) : folder;
        // Where the folder lies is tested again at each opening, since "File" may come from
        // another machine and a link on the disk may have changed since the entry was made.
        if (folder.isEmpty() || !QFileInfo(folder).isDir() || !liesInside(folders_.jobsPath, folder)) {
            message = fmt(QStringLiteral("Der Ordner\n\n%@\n\nist nicht vorhanden!"), shown);
            return QString();
        }
        return folder;
    }
    const QString path = filePath(entry);
    // isFile follows links and is false for a folder, so a folder lying under the stored name is
    // reported as missing too.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        message = fmt(QStringLiteral("Die Datei\n\n%@\n\nist nicht mehr vorhanden"),
                      path.isEmpty() ? dicString(entry, KEY("File")) : path);
        return QString();
    }
    // A program or a desktop launcher in a shared folder is not started by a double click.
    const QFileInfo info(path);
    if (info.isExecutable() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) {
        message = fmt(QStringLiteral("„%@“ ist ein Programm und wird aus Sicherheitsgründen nicht geöffnet."),
                      dicString(entry, KEY("File")));
        return QString();
    }
    return path;
}

// Works on the disk alone; the entries themselves stay in the list for the caller to remove. One
// file's failure does not stop the others.
IoResult AttachmentFiles::removeFiles(const std::vector<Dict>& entries) const
{
    IoResult result;
    for (const Dict& e : entries) {
        if (dicBool(e, KEY("IsFolder"))) continue;
        const QString path = filePath(e);
        // An entry without a usable path is logged and not reported as a failure, so it does not
        // stand in the way of removing the rest.
        if (path.isEmpty()) {
            result.log(fmt(QStringLiteral("Anhang 0x%lX nicht gelöscht: kein einfacher Dateiname „%@“"),
                           dicLong(e, KEY("Link")), dicString(e, KEY("File"))));
            continue;
        }
        QFile f(path);
        if (f.exists() && !f.remove())
            result.fail(fmt(QStringLiteral("„%@“||kann nicht gelöscht werden:|%@."), displayPath(path), f.errorString()));
    }
    return result;
}

QStringList AttachmentFiles::copyOut(const std::vector<Dict>& entries, const QString& destination,
                                     IoResult& result) const
{
    QStringList written;
    for (const Dict& e : entries) {
        if (dicBool(e, KEY("IsFolder"))) continue;
        const QString from = filePath(e);
        if (from.isEmpty() || !QFileInfo(from).isFile()) {
            result.fail(fmt(QStringLiteral("Die Datei\n\n%@\n\nist nicht mehr vorhanden"),
                            from.isEmpty() ? dicString(e, KEY("File")) : from));
            continue;
        }
        // The name is looked for after the previous file was written, so two entries called
        // "Brief.pdf" arrive as "Brief.pdf" and "Brief - Kopie.pdf".
        const QString name = freeCopyName(destination, dicString(e, KEY("File")));
        const QString to = pathInFolder(destination, name);
        if (to.isEmpty()) {
            result.fail(fmt(QStringLiteral("„%@“ kann nicht nach „%@“ kopiert werden: jeder Name ist vergeben."),
                            dicString(e, KEY("File")), displayPath(destination)));
            continue;
        }
        const IoResult copied = copyFileAtomically(from, to);
        // A failed copy is noted and left out of the answer, which thus lists just the files that
        // were written.
        if (!copied.ok()) {
            result.add(copied);
            continue;
        }
        written << to;
    }
    return written;
}
