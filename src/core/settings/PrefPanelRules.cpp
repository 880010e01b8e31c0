/*
 * Holds the arithmetic, checks and immediate effects behind the settings controls. The conversions
 * only compute from their arguments, while the setters write a preference or a global and then
 * call the service that depends on it. The folder functions find the current company through its
 * Link in the company list. companyFolderRefusal has to be asked before storeCompanyFolder, which
 * makes no such check of its own.
 */
#include "core/settings/PrefPanelRules.h"

#include "core/access/FolderBookmark.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/company/CompanyList.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/neighbours/SyncServices.h"
#include "core/settings/MandantList.h"
#include "core/settings/PrefPanelSettings.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "core/state/SyncState.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/Currency.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {
// An empty path stays empty, so that "no folder" does not turn into the root "/".
QString withSlash(const QString& path)
{
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// Compares by text only: "/a//b" and "/a/b/" both become "/a/b/", but links are not resolved.
QString samePlace(const QString& path) { return withSlash(QDir::cleanPath(path)); }

// The station an entry names, and the program run it comes from.
bool usesStation(const Value& entry, int64_t station, int64_t ownRunId)
{
    if (!entry.isDict()) return false;
    const Dict d = entry.toDict();
    const int64_t id = dicLong(d, KEY("Id"));
    // An entry of this very run does not count, otherwise the station would find itself in use. Id
    // 0 names no run and is passed over too.
    return dicLong(d, KEY("ClientNo")) == station && id != 0 && id != ownRunId;
}
} // namespace

// ---- Autosave

ClockTime autosaveClockTime(int64_t seconds)
{
    // The upper bound is 86399, so the hour never reaches 24: 5400 gives 1:30, and 90000 gives
    // 23:59.
    const int64_t s = std::clamp<int64_t>(seconds, 0, 24 * 3600 - 1);
    return {int(s / 3600), int(s % 3600 / 60)};
}

// Seconds within the minute are lost on the way there and back: 86399 is shown as 23:59 and comes
// back as 86340.
int64_t autosaveClockSeconds(ClockTime t) { return int64_t(t.hour) * 3600 + int64_t(t.minute) * 60; }

int64_t autosaveMinutesToStore(int64_t typed) { return std::max<int64_t>(typed, 1); }

QString autosaveUnitText(int64_t mode) { return mode == 1 ? loc(QStringLiteral("Minuten")) : loc(QStringLiteral("Uhr")); }

// ---- Transparency

double boundedOpacity(double opacity)
{
    // Tested first because clamp would let a NaN through, as comparisons with it are false.
    if (!std::isfinite(opacity)) return 1.0;
    return std::clamp(opacity, leastOpacity, 1.0);
}

// ---- Protocol

void toggleProtocolSetting(bool debug)
{
    prefToggleBool(debug ? KEY("Debug") : KEY("Protocol"), false);
    // Read again after either toggle, so g.protocol matches the stored value even when only
    // "Debug" changed.
    g.protocol = prefBool(KEY("Protocol"), false);
}

bool debugNoteShown() { return settingBool(KEY("Protocol"), false) && settingBool(KEY("Debug"), false); }

// ---- The data folder

QString currentCompanyFolder()
{
    const CompanyState& company = companyState();
    const int i = mandantIndexForLink(company.mandantLink);
    const QString path = i >= 0 ? dicString(company.mandantArray.at(i).toDict(), KEY("Path")) : QString();
    return path.isEmpty() ? company.dataPath : path;
}

QString companyFolderRefusal(const QString& folder)
{
    // The company's own folder is accepted before the list is asked, so choosing it again is no
    // conflict.
    if (samePlace(folder) == samePlace(currentCompanyFolder())) return QString();
    QString message;
    return mayAddCompanyFolder(folder, &message) ? QString() : message;
}

bool storeCompanyFolder(const QString& folder)
{
    // Only the list entry changes; dataPath stays, so the folder in use is not switched here. The
    // entry is not written back into the array, so toDict() must give access to the entry itself.
    const int i = mandantIndexForLink(companyState().mandantLink);
    if (i < 0 || folder.isEmpty()) return false;
    Dict entry = companyState().mandantArray.at(i).toDict();
    if (samePlace(folder) == samePlace(dicString(entry, KEY("Path")))) return false;
    const QString path = samePlace(folder);
    dicSetString(entry, KEY("Path"), path);
    // samePlace ends the path in "/", which has to be cut off or the name would be empty.
    dicSetString(entry, KEY("Name"), QFileInfo(path.chopped(1)).fileName());
    return true;
}

// ---- Network

bool isTcpPort(int64_t port) { return port >= 1 && port <= 65535; }

int64_t shownTcpPort(int64_t stored)
{
    // 46411, 0 and 70000 are all shown as 46412, while 50000 stays. The stored value is not
    // changed.
    if (stored == 46411 || !isTcpPort(stored)) return standardTcpPort;
    return stored;
}

int64_t shownSecNextSync(int64_t stored) { return std::clamp(stored, lowestSecNextSync, highestSecNextSync); }

// Index 0 and a negative index (no company) both pass; role 1 with index 1 does not.
bool roleNeedsFirstCompany(int64_t role, int companyIndex) { return role >= 1 && companyIndex > 0; }

QString firstCompanyOnlyMessage() { return QStringLiteral("Es kann nur der erste Mandant synchronisiert werden."); }

std::optional<QString> stationInUse(int64_t role, const Array& clients, const Array& connections, int64_t ownRunId)
{
    // Role 1 is the server and higher roles are client numbers, so role and station number are
    // compared directly. The clients list is searched before the live connections, and the first
    // match supplies the name.
    if (role < 1) return std::nullopt;
    for (const Array& list : {clients, connections})
        for (const Value& entry : list) {
            if (!usesStation(entry, role, ownRunId)) continue;
            const QString name = dicString(entry.toDict(), KEY("ClientName"));
            if (role == 1) return fmt(QStringLiteral("%@|ist bereits als Server eingestellt"), name);
            return fmt(QStringLiteral("%@|ist bereits als Client-Nr. %ld eingestellt"), name, role);
        }
    return std::nullopt;
}

void setNetworkRole(int64_t role)
{
    // Stored before the services are called, so that they find the new role if they read it.
    prefSetLong(KEY("ClientServer"), role);
    syncServices().reconnect();
    syncServices().updateActiveClients();
}

bool togglePauseNach100()
{
    const bool on = prefToggleBool(KEY("PauseNach100"), false);
    // Follows the toggle, since the block limit is taken from the settings.
    setMaxBlocksFromSettings();
    return on;
}

void setConnectionKind(int64_t kind) { prefSetLong(KEY("ConnectionTyp"), kind); }

QString shownServerAddress(int64_t role, int64_t kind)
{
    if (role < 2) return prefString(KEY("AktServerIP"));
    return prefString(kind == 1 ? KEY("ServerIP") : KEY("BonjourServerIP"));
}

// ---- Calendar

bool calendarChosen(const QString& title) { return !title.isEmpty() && title != QLatin1String("Kein Eintrag"); }

// ---- Company settings

PicPixelChoice picPixelChoice(int64_t typed, bool noPixelBox)
{
    // 50 is stored as 64, 200 as 200 and 900 as 512. Only above 256 is there a question: 300 gives
    // {300, 300}, or {300, 0} with noPixelBox.
    if (typed <= 64) return {64, 0};
    const int64_t p = std::min<int64_t>(typed, 512);
    return {p, p > 256 && !noPixelBox ? p : 0};
}

// Whole-number division drops the rest: an edge of 512 gives 262144 / 250 = 1048.
QString picPixelQuestion(int64_t edge) { return fmt(QStringLiteral("%ld Pixel sind %ld kBytes pro Bild!"), edge, edge * edge / 250); }

// The finite test catches infinity, which would pass the comparison with 1.
double zoomToStore(double typed) { return std::isfinite(typed) && typed >= 1.0 ? typed : 1.0; }

int64_t minutesOfMs(int64_t ms) { return ms / 60000; }
int64_t msOfMinutes(int64_t minutes) { return minutes * 60000; }

bool vatRateAllowed(int64_t hundredths) { return hundredths >= 0 && hundredths <= highestVatRate; }

QString discountLabel() { return fmt(QStringLiteral("%% Rabatt ab %@:"), currencySymbol(tavo.euro)); }

void setMainCurrency(int flag)
{
    // Any flag other than 0 becomes 1. It is set before the totals are computed, which are meant
    // for the new currency.
    tavo.euro = flag != 0 ? 1 : 0;
    bookkeepingServices().calcKontoSummen(false);
}

void setCurrencySymbols(const QString& first, const QString& second)
{
    prefSetObject(KEY("SymbolEuro"), Value(first));
    prefSetObject(KEY("SymbolCHF"), Value(second));
}

void setSameLineDistance(bool on) { prefSetBool(KEY("sameLinedistance"), on); }

QString lineDistanceLabel(bool sameDistance)
{
    return sameDistance ? QStringLiteral("Zeilen pro Zoll:") : QStringLiteral("Leerzeilen pro Zoll:");
}

QString companyFolderPath(CompanyFolder f)
{
    switch (f) {
    case CompanyFolder::Attachments: return tavo.anhangPath;
    case CompanyFolder::Pdf: return tavo.pdfPath;
    case CompanyFolder::Jobs: return tavo.jobsPath;
    }
    return QString();
}

void setCompanyFolderPath(CompanyFolder f, const QString& folder)
{
    // The same path with its final "/" goes to `tavo` and to the remembered folder, so both agree.
    // An empty folder stays empty in both.
    const QString path = withSlash(folder);
    switch (f) {
    case CompanyFolder::Attachments:
        tavo.anhangPath = path;
        prefSetBookmark(KEY("AnhangPath"), path);
        return;
    case CompanyFolder::Pdf:
        tavo.pdfPath = path;
        prefSetBookmark(KEY("PdfPath"), path);
        return;
    case CompanyFolder::Jobs:
        tavo.jobsPath = path;
        prefSetBookmark(KEY("JobsPath"), path);
        return;
    }
}
