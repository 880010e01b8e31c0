/*
 * Reads and writes calendar events as single files in the calendar folders below a root. Nothing
 * is cached: each call lists the folders again, so changes made by other programs show at once.
 * Loading, saving and removing all locate an event through eventPath(), which searches the folders
 * by id.
 */
#include "platform/VdirCalendarStore.h"

#include "platform/IcsText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace {
QString readSmallText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.read(4096)).trimmed();
}

QStringList calendarFolders(const QString& root)
{
    QDir dir(root);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Hidden folders, such as a ".git" beside the calendars, are not calendars.
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return n.startsWith(QLatin1Char('.')); }),
                names.end());
    return names;
}

// Event files are small; a larger one is not ours to read.
constexpr qint64 maxEventFileBytes = 1 << 20;
} // namespace

VdirCalendarStore::VdirCalendarStore(QString root) : root_(std::move(root)) {}

bool VdirCalendarStore::available(QString* why)
{
    const QFileInfo info(root_);
    if (!root_.isEmpty() && info.isDir() && info.isReadable()) return true;
    if (why)
        *why = root_.isEmpty() ? QStringLiteral("Es ist kein Kalenderordner eingestellt.")
                               : QStringLiteral("Der Kalenderordner „%1“ fehlt oder kann nicht gelesen werden.").arg(root_);
    return false;
}

std::vector<CalendarInfo> VdirCalendarStore::calendars()
{
    std::vector<CalendarInfo> list;
    for (const QString& name : calendarFolders(root_)) {
        const QString folder = root_ + QLatin1Char('/') + name;
        CalendarInfo c;
        c.id = name;
        c.title = readSmallText(folder + QStringLiteral("/displayname"));
        // The folder name stands in for a missing, empty or unreadable title file.
        if (c.title.isEmpty()) c.title = name;
        const QString color = readSmallText(folder + QStringLiteral("/color"));
        if (QColor::isValidColorName(color)) c.color = QColor::fromString(color);
        list.push_back(c);
    }
    return list;
}

bool VdirCalendarStore::isSafeId(const QString& id)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9@_.+-]{1,200}$"));
    // The allowed characters include no slash, and a leading dot is refused, so ".." cannot serve
    // as an id.
    return allowed.match(id).hasMatch() && !id.startsWith(QLatin1Char('.'));
}

QString VdirCalendarStore::eventPath(const QString& id)
{
    if (!isSafeId(id)) return {};
    // Folders are searched in name order. If two calendars hold the same id, the first one wins.
    for (const QString& name : calendarFolders(root_)) {
        const QString path = root_ + QLatin1Char('/') + name + QLatin1Char('/') + id + QStringLiteral(".ics");
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

std::optional<CalendarEvent> VdirCalendarStore::event(const QString& id)
{
    const QString path = eventPath(id);
    if (path.isEmpty()) return std::nullopt;
    QFile f(path);
    if (f.size() > maxEventFileBytes || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<CalendarEvent> e = parseIcsEvent(f.readAll());
    if (!e) {
        // A file another program damaged still is the record's event.
        e = CalendarEvent();
    }
    // The file name and folder decide the identity, whatever the text inside says, so an event can
    // be found again under the id it was asked for.
    e->id = id;
    e->calendarId = QFileInfo(path).dir().dirName();
    return e;
}

// A UUID of 36 characters plus the 8 of the suffix gives 44, well within what isSafeId() accepts.
QString VdirCalendarStore::newEventId() { return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tavolin"); }

bool VdirCalendarStore::saveEvent(const CalendarEvent& e, QString* error)
{
    // The calendar must be one of the listed folders, so an event is never written to a folder
    // that does not exist.
    if (!isSafeId(e.id) || !calendarFolders(root_).contains(e.calendarId)) {
        if (error) *error = QStringLiteral("Kalender oder Termin-ID ungültig.");
        return false;
    }
    // Looked up before writing; afterwards the search could find the new copy instead of the old
    // one.
    const QString oldPath = eventPath(e.id);
    QByteArray previous;
    if (!oldPath.isEmpty()) {
        QFile f(oldPath);
        if (f.size() <= maxEventFileBytes && f.open(QIODevice::ReadOnly)) previous = f.readAll();
    }
    const QString path = root_ + QLatin1Char('/') + e.calendarId + QLatin1Char('/') + e.id + QStringLiteral(".ics");
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(icsEventText(e, previous, QDateTime::currentDateTimeUtc())) < 0 ||
        !out.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, out.errorString());
        return false;
    }
    // Moved to another calendar: the old file goes only once the new one is there.
    if (!oldPath.isEmpty() && QFileInfo(oldPath).absoluteFilePath() != QFileInfo(path).absoluteFilePath() &&
        !QFile::remove(oldPath)) {
        if (error) *error = QStringLiteral("%1 konnte nicht entfernt werden.").arg(oldPath);
        return false;
    }
    return true;
}

bool VdirCalendarStore::removeEvent(const QString& id, QString* error)
{
    const QString path = eventPath(id);
    // An event without a file counts as removed, so deleting twice succeeds.
    if (path.isEmpty() || QFile::remove(path)) return true;
    if (error) *error = QStringLiteral("%1 konnte nicht entfernt werden.").arg(path);
    return false;
}
