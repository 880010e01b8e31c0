/*
 * Keeps the vCards of one folder in memory as a list of entries and writes the edited ones back.
 * load builds entries_ from the *.vcf files, find and create hand out entries of that list, and
 * save writes those whose dirty flag is set. Code that edits a card got from entries or find has
 * to set dirty itself, and has to save before the next load, which starts the list anew from the
 * files. The moment kept for an entry comes from REV and the file's time, cut to whole seconds,
 * the precision REV is written with.
 */
#include "contacts/addressbook/VcardFolder.h"

#include "core/files/AtomicWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

namespace {
// Works in UTC and rounds down: 10:20:30.700 becomes 10:20:30.
QDateTime wholeSeconds(const QDateTime& t)
{
    QDateTime u = t.toUTC();
    return u.addMSecs(-u.time().msec());
}

// The basic form, such as "20240501T102030Z", which vcardRev reads back to the same second.
QString revText(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); }
} // namespace

QDateTime vcardRev(const VCard& card)
{
    QString rev = card.text(QStringLiteral("REV")).trimmed();
    if (rev.isEmpty()) return {};
    // Has to be noted here, because the next line strips the "Z".
    const bool utc = rev.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive);
    // Brings both spellings to one form: "2024-05-01T10:20:30.5Z" loses dashes, colons, fraction
    // and "Z" and is read as "20240501T102030".
    rev.remove(QRegularExpression(QStringLiteral("[-:Zz]|\\.\\d+")));
    QDateTime t = QDateTime::fromString(rev.left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
    // A REV that is only a date, such as "20240501", counts from midnight.
    if (!t.isValid()) t = QDateTime(QDate::fromString(rev.left(8), QStringLiteral("yyyyMMdd")), QTime(0, 0));
    if (!t.isValid()) return {};
    // setTimeZone keeps the clock time and changes only the zone, so 10:20:30 becomes 10:20:30
    // UTC. Without a "Z" the value stays local time and is converted below.
    if (utc) t.setTimeZone(QTimeZone::utc());
    return t.toUTC();
}

VcardFolder::VcardFolder(QString root) : root_(std::move(root)) {}

bool VcardFolder::available(QString* why) const
{
    const QFileInfo info(root_);
    if (!root_.isEmpty() && info.isDir() && info.isWritable()) return true;
    if (why)
        *why = root_.isEmpty() ? QStringLiteral("Es ist kein Adressbuch-Ordner eingestellt.")
                               : QStringLiteral("Der Adressbuch-Ordner „%1“ fehlt oder kann nicht beschrieben werden.").arg(root_);
    return false;
}

bool VcardFolder::isSafeUid(const QString& uid)
{
    if (uid.isEmpty() || uid.size() > 500 || uid.startsWith(QLatin1Char('.'))) return false;
    return !uid.contains(QLatin1Char('/')) && !uid.contains(QLatin1Char('\\')) && !uid.contains(QChar(0)) &&
           !uid.contains(QStringLiteral("..")) && !uid.contains(QLatin1Char('\n')) && !uid.contains(QLatin1Char('\r'));
}

QString VcardFolder::fileNameFor(const QString& uid)
{
    // Different UIDs can give the same name: "a b" and "a_b" both become "a_b.vcf", and UIDs alike
    // in their first 200 characters do too. The UUIDs of create hold only hex digits and "-", so
    // they pass unchanged.
    QString name = uid.left(200);
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9@_.+-]"));
    name.replace(other, QStringLiteral("_"));
    return name + QStringLiteral(".vcf");
}

void VcardFolder::load(QStringList* problems)
{
    // A card whose file is as it was is not read again.
    struct Seen {
        QDateTime mtime;
        qint64 size;
        Entry entry;
    };
    QHash<QString, Seen> previous;
    for (Entry& e : entries_)
        if (!e.dirty) previous.insert(e.path, {e.fileTime, e.fileSize, std::move(e)});
    entries_.clear();
    QDir dir(root_);
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name);
    QSet<QString> uids;
    for (const QFileInfo& file : files) {
        if (file.fileName().startsWith(QLatin1Char('.'))) continue;
        // The file's time is part of the key, so a file that changes and still fails is reported
        // again.
        const QString tag = file.absoluteFilePath() + QLatin1Char('|') + QString::number(file.lastModified().toMSecsSinceEpoch());
        auto refuse = [&](const QString& why) {
            if (reported_.contains(tag)) return;
            reported_.insert(tag);
            if (problems) problems->append(QStringLiteral("%1: %2").arg(file.fileName(), why));
        };
        if (const auto same = previous.find(file.absoluteFilePath());
            same != previous.end() && same->mtime == file.lastModified() && same->size == file.size()) {
            if (!uids.contains(same->entry.uid)) {
                uids.insert(same->entry.uid);
                entries_.push_back(std::move(same->entry));
                continue;
            }
        }
        if (file.size() > maxCardBytes) {
            refuse(QStringLiteral("Die Datei ist größer als 1 MB"));
            continue;
        }
        QFile f(file.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly)) {
            refuse(f.errorString());
            continue;
        }
        QString why;
        // The size was checked before opening; the bound on the read also holds if the file has
        // grown since.
        std::optional<VCard> card = parseVCard(f.read(maxCardBytes + 1), &why);
        if (!card) {
            refuse(why);
            continue;
        }
        Entry e;
        e.uid = card->text(QStringLiteral("UID")).trimmed();
        // The base name serves only as the entry's uid; the card itself gets no UID property.
        // "a.b.vcf" gives "a.b".
        if (e.uid.isEmpty()) e.uid = file.completeBaseName();
        if (!isSafeUid(e.uid)) {
            refuse(QStringLiteral("Die UID kann keine Datei des Ordners benennen"));
            continue;
        }
        // Files come sorted by name, so of two cards with one UID the first by file name is kept
        // and the later one refused.
        if (uids.contains(e.uid)) {
            refuse(QStringLiteral("Die UID „%1“ steht schon in einer anderen Datei").arg(e.uid));
            continue;
        }
        uids.insert(e.uid);
        e.path = file.absoluteFilePath();
        e.card = std::move(*card);
        const QDateTime rev = vcardRev(e.card);
        const QDateTime mtime = file.lastModified().toUTC();
        // A REV older than the file's time loses, so an edit by a program that leaves REV alone
        // still counts as newer.
        e.modified = wholeSeconds(rev.isValid() && rev > mtime ? rev : mtime);
        e.fileTime = file.lastModified();
        e.fileSize = file.size();
        entries_.push_back(std::move(e));
    }
}

// A linear search. The pointer leads into entries_ and is valid only until create or load changes
// the vector.
VcardFolder::Entry* VcardFolder::find(const QString& uid)
{
    if (uid.isEmpty()) return nullptr;
    for (Entry& e : entries_)
        if (e.uid == uid) return &e;
    return nullptr;
}

// No file exists until save writes it. The reference is good until the next create or load, since
// a growing vector may move its entries.
VcardFolder::Entry& VcardFolder::create()
{
    Entry e;
    e.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    e.path = QDir(root_).filePath(fileNameFor(e.uid));
    e.card.version = QStringLiteral("3.0");
    e.card.setText(QStringLiteral("UID"), e.uid);
    e.dirty = true;
    entries_.push_back(std::move(e));
    return entries_.back();
}

bool VcardFolder::save(QStringList* errors)
{
    bool ok = true;
    for (Entry& e : entries_) {
        if (!e.dirty) continue;
        const QDateTime now = wholeSeconds(QDateTime::currentDateTimeUtc());
        // REV is set before the text is made, so the file carries the moment of this save.
        e.card.setText(QStringLiteral("REV"), revText(now));
        const IoResult r = writeFileAtomically(e.path, vcardText(e.card), false);
        if (!r.ok()) {
            ok = false;
            if (errors) errors->append(QStringLiteral("%1: %2").arg(QFileInfo(e.path).fileName(), r.failureText()));
            // The entry stays dirty, so the next save tries it again, and the other cards are
            // still written.
            continue;
        }
        e.dirty = false;
        // Read back from disk, so that fileTime and fileSize describe the file just written.
        const QFileInfo written(e.path);
        e.fileTime = written.lastModified();
        e.fileSize = written.size();
        const QDateTime mtime = e.fileTime.toUTC();
        e.modified = wholeSeconds(mtime > now ? mtime : now);
    }
    return ok;
}
