/*
 * Writes log lines to the system log and to the company's protocol file, which is opened by the
 * first line that needs it and flushed after each one. The other log calls all go through
 * protocolWrite; the open file and the memory of a failed folder are one shared state under a
 * recursive lock. closeProtocol closes the file and trims it, and the next line opens it again.
 */
#include "core/messages/Protocol.h"

#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/files/AtomicWrite.h"
#include "core/shell/AppShell.h"
#include "core/text/Format.h"
#include "core/text/SystemInfo.h"
#include "core/units/Clock.h"
#include "platform/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <mutex>

namespace {
struct ProtocolFile {
    std::unique_ptr<QFile> file;
    bool writerActive = false;   // re-entry guard, and "off" after a failure
    QString failedFolder;        // the folder whose file could not be opened
};

ProtocolFile& state()
{
    static ProtocolFile s;
    return s;
}

// A save's writer thread logs too.
std::recursive_mutex& protocolLock()
{
    // Recursive, because closeProtocol logs a line while it holds the lock, and protocolWrite
    // takes it again.
    static std::recursive_mutex m;
    return m;
}

QString protocolPath()
{
    // dataPath must end with its separator, as the name is simply appended. A link is resolved
    // here, so closeProtocol, which asks the open file for its name, trims the link's target.
    QString path = companyState().dataPath + QStringLiteral("Protokoll.txt");
    QFileInfo fi(path);
    if (fi.isSymLink()) {
        QString target = fi.symLinkTarget();
        if (!target.isEmpty()) return target;
    }
    return path;
}

bool openProtocolFile(ProtocolFile& s)
{
    auto f = std::make_unique<QFile>(protocolPath());
    // Asked before open(), which creates the file. The byte order mark goes only into a new or
    // empty file; appended later it would stand in the middle of the text.
    bool existed = f->exists();
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    if (!existed || f->size() == 0) f->write("\xEF\xBB\xBF");
    f->write("* * * * * * * * Open protocol * * * * * * * *\n");
    f->write(systemInfoLine(appShell().darkMode()).toUtf8());
    f->flush();
    // Stored only once it is open, so a non-null file in the state can be written to.
    s.file = std::move(f);
    return true;
}
} // namespace

void protocolWrite(const QString& text, int level)
{
    // The time is taken before the lock, so a line that had to wait carries the time of its call.
    QString line = fmt(QStringLiteral("%@ %@"),
                       programClock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), text);
    std::lock_guard lock(protocolLock());
    systemLog().write(level, text);
    if (companyState().dataPath.isEmpty()) return;
    ProtocolFile& s = state();
    // The recursive lock lets the same thread in again if something called below logs in turn;
    // failedFolder is then empty, and that line reaches only the system log.
    if (s.writerActive) {
        // A failure turns the file off for this folder only; another company may log again.
        if (s.failedFolder.isEmpty() || s.failedFolder == companyState().dataPath) return;
        s.failedFolder.clear();
    }
    s.writerActive = true;
    // A file that is already open stays in use even if dataPath has changed since; the new path
    // counts only after closeProtocol.
    if (!s.file && !openProtocolFile(s)) {
        s.failedFolder = companyState().dataPath;
        return;  // stays marked active: file logging is off
    }
    s.file->write(line.toUtf8());
    s.file->write("\n");
    s.file->flush();
    s.writerActive = false;
}

void logInfo(const QString& text) { protocolWrite(text, ProtocolInfo); }
void logError(const QString& text) { protocolWrite(text, ProtocolError); }

void logMessage(const QString& text)
{
    if (g.protocol || g.debug) protocolWrite(text, ProtocolDebug);
}

void logProgramStart(const QString& title)
{
    QString stars(44, QLatin1Char('*'));
    logInfo(fmt(QStringLiteral("%@ %@ %@"), stars, title, stars));
    QString info = systemInfoLine(appShell().darkMode());
    // protocolWrite adds its own line break, so the one at the end of the info would leave an
    // empty line.
    if (info.endsWith(QLatin1Char('\n'))) info.chop(1);
    logInfo(info);
}

void closeProtocol()
{
    std::lock_guard lock(protocolLock());
    ProtocolFile& s = state();
    if (!s.file) return;
    // Logged while the file is still open; after the reset this line would open it anew.
    logMessage(QStringLiteral("Close_protokoll"));
    QString path = s.file->fileName();
    s.file->close();
    s.file.reset();
    trimProtocolFile(path);
}

void trimProtocolFile(const QString& path)
{
    QFileInfo fi(path);
    if (fi.size() <= protocolTrimBytes) return;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return;
    QString text = QString::fromUtf8(in.readAll());
    in.close();
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // Of 1,600,000 characters the cut starts at 600,000 and moves on to the next line start.
    // Multi-byte text can pass the byte limit with fewer characters than are kept, hence the floor
    // of 0.
    qsizetype from = std::max<qsizetype>(0, text.size() - protocolKeepChars);
    qsizetype lf = text.indexOf(QLatin1Char('\n'), from);
    // Without a line break in the kept part, keep the last characters as they are.
    QString kept = lf >= 0 ? text.mid(lf + 1) : text.mid(from);
    // If the write fails, the older protocol file beside it is left alone too.
    if (!writeFileAtomically(path, kept.toUtf8(), false).ok()) return;
    QFile::remove(fi.dir().filePath(QStringLiteral("Protokoll old.txt")));
}
