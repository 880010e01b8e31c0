/*
 * Finds the newest crash report of the program, asks the current box about it and carries out the
 * answer. checkNewCrashLog() supplies the folder, checkNewCrashLogIn() filters out reports already
 * dealt with, and answerCrashLog() mails, counts and remembers. Two memories steer this:
 * "LastCrashLogPath" in g.userDefDic holds the last report sent or declined, while the set in
 * putOff() holds those postponed and lives only in this process.
 */
#include "core/app/CrashLogOffer.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/ClTavo.h"
#include "core/mail/MailHandover.h"
#include "core/messages/Protocol.h"
#include "core/modules/ListDescriptors.h"
#include "core/shell/AppShell.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "core/text/DataStatsLine.h"
#include "core/text/Localizable.h"
#include "core/text/SystemInfo.h"
#include "core/update/MakerSettings.h"
#include "platform/CrashHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
// The default answer has the kind Later, so without a real dialog the report lands in putOff() and
// no counter changes.
class LaterCrashLogBox : public CrashLogBox {
public:
    CrashLogAnswer openCrashlogBox(const QString&) override { return {}; }
};
LaterCrashLogBox laterBox;
// Never null, because setCrashLogBox() replaces nullptr by laterBox and crashLogBox() dereferences
// without a test. The box is not owned: whoever sets one must keep it alive until it is replaced.
CrashLogBox* currentBox = &laterBox;

// Reports put off in this run: a company switch does not ask again.
QSet<QString>& putOff()
{
    static QSet<QString> paths;
    return paths;
}

DataStats currentDataStats()
{
    ModuleSet& modules = ClTavo::adr4c()->modules();
    DataStats s;
    // A module that is not found counts as 0 records, so the report can still be written.
    auto count = [&modules](DataFileId id) {
        RecordModule* m = modules.module(dataFile(id).moduleName);
        return m ? int64_t(m->recordCount()) : int64_t(0);
    };
    // The path is joined without a separator, so dataPath must end with one. QFileInfo gives size
    // 0 for a missing file.
    auto bytes = [](DataFileId id) { return int64_t(QFileInfo(companyState().dataPath + dataFile(id).fileName).size()); };
    s.persons = count(DataFileId::Personen);
    s.articles = count(DataFileId::Artikel);
    s.documents = count(DataFileId::Fakturierung);
    s.bookings = count(DataFileId::Buchungen);
    s.personBytes = bytes(DataFileId::Personen);
    s.articleBytes = bytes(DataFileId::Artikel);
    s.documentBytes = bytes(DataFileId::Fakturierung);
    s.bookingBytes = bytes(DataFileId::Buchungen);
    return s;
}

// Returns whether the mail was handed over; answerCrashLog() counts and remembers the report only
// then.
bool sendReport(const QString& path, const QString& userText)
{
    MailRequest mail;
    mail.recipientName = maker::name();
    mail.recipients = maker::mailAddress();
    mail.subject = QFileInfo(path).fileName();
    mail.body = systemInfoLine(appShell().darkMode()) + QLatin1Char('\n') + dataStatsLine(currentDataStats()) + QStringLiteral("\n\n")
        + userText + QStringLiteral("\n\n");
    mail.attachments << path;
    const QString folder = companyState().dataPath;
    const QString protocol = folder + QStringLiteral("Protokoll.txt");
    // With an empty folder the bare file name would be looked up in the working directory, hence
    // the first test.
    if (!folder.isEmpty() && QFileInfo(protocol).isFile()) mail.attachments << protocol;
    mail.sendNow = false;  // the user sees what goes to the maker before it goes
    mail.purpose = loc(QStringLiteral("möchte eine Mail an den Autor schicken"));
    return mailHandover().sendMailWithAttachments(mail);
}
} // namespace

CrashLogBox& crashLogBox() { return *currentBox; }
void setCrashLogBox(CrashLogBox* box) { currentBox = box ? box : &laterBox; }

QString newestCrashReport(const QString& folder, const QString& programName)
{
    QDir dir(folder);
    QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // The names are sorted ascending and walked from the end, so the first match is the greatest
    // name. The file's date plays no part: "newest" holds only as far as names sort by time.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        const QString& name = *it;
        if (!name.startsWith(programName) || !name.endsWith(QLatin1String(crashhandler::reportSuffix))) continue;
        // Only the program's own: "Tavolin2-Helfer_…" is another program's.
        const QChar next = name.size() > programName.size() ? name[programName.size()] : QChar();
        if (next != QLatin1Char('_') && next != QLatin1Char('.')) continue;
        return dir.filePath(name);
    }
    return QString();
}

void checkNewCrashLog(bool programStart) { checkNewCrashLogIn(crashhandler::reportFolder(g.progName), programStart); }

void checkNewCrashLogIn(const QString& folder, bool programStart)
{
    if (programStart) putOff().clear();
    const QString candidate = newestCrashReport(folder, g.progName);
    if (candidate.isEmpty() || !QFileInfo(candidate).isFile()) return;
    // Only the one candidate is compared: once the newest report is answered, older ones are not
    // offered in its place.
    if (dicString(g.userDefDic, KEY("LastCrashLogPath")) == candidate) return;
    if (putOff().contains(candidate)) return;
    logMessage(QStringLiteral("New Crash.log found"));
    answerCrashLog(candidate, crashLogBox().openCrashlogBox(candidate));
}

void answerCrashLog(const QString& path, const CrashLogAnswer& answer)
{
    switch (answer.kind) {
    case CrashLogAnswer::Send:
        // A mail no mail program took has not gone: the report is offered again.
        if (!sendReport(path, answer.userText)) {
            putOff().insert(path);
            return;
        }
        prefSetLong(KEY("CrashsAll"), prefLong(KEY("CrashsAll"), 0) + 1);
        prefSetLong(KEY("CrashsLastMail"), 0);
        dicSetString(g.userDefDic, KEY("LastCrashLogPath"), path);
        return;
    case CrashLogAnswer::DoNotSend:
        prefSetLong(KEY("CrashsAll"), prefLong(KEY("CrashsAll"), 0) + 1);
        // Counts the reports declined since the last one sent: after two declines and a sending,
        // "CrashsLastMail" is back at 0 while "CrashsAll" has grown by 3.
        prefSetLong(KEY("CrashsLastMail"), prefLong(KEY("CrashsLastMail"), 0) + 1);
        dicSetString(g.userDefDic, KEY("LastCrashLogPath"), path);
        return;
    case CrashLogAnswer::Later:
        putOff().insert(path);
        return;
    }
}
