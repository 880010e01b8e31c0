/*
 * Loads a company's settings into the shared dictionaries prefs and secData, and writes them back
 * in two steps: sealing puts the encrypted security settings and the version into prefs, then the
 * archive of prefs goes to disk. Loading decides what may be saved later: a refused file has its
 * path remembered and the company set read-only, and writePrefsFile checks that path. The next
 * load clears the remembered path.
 */
#include "core/text/DisplayPath.h"
#include "core/settings/PrefsFile.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/app/VersionText.h"
#include "core/archive/Archive.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/files/AtomicWrite.h"
#include "core/files/FileMessages.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/settings/PrefsArchive.h"
#include "core/settings/SecData.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

#include <QFile>
#include <QFileInfo>

namespace {
// A settings file that was refused when read: never written over in this run.
QString refusedPath;

QString samePath(const QString& p) { return QFileInfo(p).absoluteFilePath(); }

// Both sides are absolute paths, so a relative spelling of the refused file matches too.
bool isRefused(const QString& path) { return !refusedPath.isEmpty() && samePath(path) == refusedPath; }

void refuse(const QString& path)
{
    refusedPath = samePath(path);
    companyState().readOnly = 1;
}

// A damaged file: its ".old" copy when the user takes it, else read-only.
void handleDamaged(const QString& path, const PrefsContents& bad)
{
    logError(fmt(QStringLiteral("Preferences beschädigt: %@ (%@)"), path, bad.why));
    const QString oldPath = path + QStringLiteral(".old");
    // The copy is read in full before the user is asked, so it is offered only when it can be
    // used. A missing, damaged or newer copy leads to read-only.
    PrefsContents old = readPrefsContents(oldPath);
    if (old.status != PrefsContents::Read) {
        errBox(fmt(QStringLiteral("Die Einstellungen „%@“ sind beschädigt und können nicht gelesen werden (%@).||"
                                  "Der Mandant wird nur zum Lesen geöffnet, die Datei wird nicht überschrieben."),
                   displayPath(path), bad.why));
        refuse(path);
        return;
    }
    BoxAnswer answer = askBox(fmt(QStringLiteral("Die Einstellungen „%@“ sind beschädigt und können nicht gelesen werden (%@).||"
                                           "Die Sicherungskopie „%@“ verwenden?||Ohne sie wird der Mandant nur zum Lesen geöffnet."),
                            displayPath(path), bad.why, displayPath(oldPath)),
                        QStringLiteral("Nur lesen"), QString(), QStringLiteral("Sicherungskopie verwenden"));
    // Only the button for the backup copy goes on; every other answer opens the company read-only.
    if (answer != BoxAnswer::Last) {
        refuse(path);
        return;
    }
    // The damaged file goes aside, so that the next save cannot rotate it over the good copy.
    const QString aside = path + QStringLiteral(".defekt");
    // QFile::rename does not replace an existing file, so an earlier file set aside has to go
    // first.
    QFile::remove(aside);
    if (!QFile::rename(path, aside)) {
        logError(fmt(QStringLiteral("Preferences kann nicht beiseite gelegt werden: %@"), path));
        refuse(path);
        return;
    }
    logInfo(fmt(QStringLiteral("Preferences aus der Sicherungskopie geladen: %@"), oldPath));
    // Reached only once the damaged file is out of the way. The path is not refused here, so the
    // next save may write a fresh file there.
    prefs = old.prefs;
    secData = old.secData;
}
} // namespace

int loadPrefs()
{
    CompanyState& company = companyState();
    // Clears what the previous company left, so that a refused or missing file ends with empty
    // dictionaries and not with that company's settings.
    refusedPath.clear();
    prefs = Dict();
    secData = Dict();
    PrefsContents c = readPrefsContents(company.prefsPath);
    switch (c.status) {
    case PrefsContents::Read:
    case PrefsContents::Newer:
        prefs = c.prefs;
        secData = c.secData;
        break;
    case PrefsContents::Missing: break;
    case PrefsContents::Damaged: handleDamaged(company.prefsPath, c); break;
    }

    // Taken from the settings just loaded, and set before the start lines below are logged.
    g.protocol = prefBool(KEY("Protocol"), false);
    logProgramStart(QStringLiteral("Programm Start"));
    logInfo(fmt(QStringLiteral("Preferences geladen: %@"), company.prefsPath));

    if (c.status == PrefsContents::Newer) {
        // Refused before the message and the program end, so that no save on the way out writes
        // over the newer file.
        refuse(company.prefsPath);
        errBox(fmt(loc(QStringLiteral("Preferences was created with a newer program version (%@)")),
                   versionText(c.version, false)));
        endProgramWithoutSaving();
        return -1;
    }
    // c.status still describes the main file, so a backup copy without security settings gets the
    // defaults too. A file that was read keeps an empty dictionary as it is.
    if (secData.isEmpty() && c.status != PrefsContents::Read) secData = defaultSecData();

    // Holds after a program update until saveUserDefaults stores the new version as
    // LastProgVersion; from then on the stored choice is left alone.
    if (dicLong(g.userDefDic, KEY("LastProgVersion")) < g.progVersion && dicLong(prefs, KEY("ClientServer")) == 1)
        prefSetBool(KEY("DisableAppNap"), true);
    return 0;
}

IoResult sealPrefs()
{
    syncServices().pruneClients();
    // encodeSecData hashes only its own copy; this call also takes the clear password out of the
    // live secData.
    hashMasterPassword(secData);
    IoResult result;
    QByteArray sealed = encodeSecData(secData, result);
    // An empty entry never reaches prefs, which keeps its former one. An ok result without data is
    // turned into a failure, because savePrefs writes whenever the result is ok.
    if (sealed.isEmpty()) return result.ok() ? result.fail(QString()) : result;
    prefs.set(KEY("SecData"), Value(sealed));
    dicSetBool(prefs, KEY("KeyedArchiver"), true);
    prefs.set(KEY("ProgVersion"), Value::int64(g.dataVersion));
    return result;
}

// Writes prefs as it stands, so sealPrefs has to run first; otherwise the file gets the security
// entry of the last sealing.
IoResult writeSealedPrefs(const QString& path, bool backup) { return writePrefsFile(prefs, path, backup); }

IoResult savePrefs(const QString& path, bool backup)
{
    IoResult result = sealPrefs();
    if (!result.ok()) return result;
    return result.add(writeSealedPrefs(path, backup));
}

IoResult writePrefsFile(const Dict& dict, const QString& path, bool backup)
{
    // The failure has an empty message and only a log line; the user was already told when the
    // file was refused.
    if (isRefused(path)) {
        return IoResult::failure(QString()).log(
            fmt(QStringLiteral("Preferences nicht gesichert, die Datei wurde beim Lesen abgelehnt: %@"), path));
    }
    QString why;
    // The whole archive is built in memory first, so a failure here leaves the file on disk
    // untouched.
    QByteArray data = writeKeyedArchive(Value(dict), &why);
    if (data.isEmpty())
        return IoResult::failure(fmt(loc(QStringLiteral("\"%@\"||can't be created")), displayPath(path)))
            .log(fmt(QStringLiteral("writePrefsFile %@: %@"), path, why));
    return writeFileAtomically(path, data, backup);
}
