#include "core/company/CompanyStart.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/CrashLogOffer.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/settings/SecData.h"
#include "core/company/CompanyList.h"
#include "core/company/FolderSetup.h"
#include "core/company/MasterPassword.h"
#include "core/company/RecurringInvoices.h"
#include "core/crypto/PasswordHash.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/messages/ShowResult.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/neighbours/AddressBookServices.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/neighbours/DocumentServices.h"
#include "core/neighbours/SyncServices.h"
#include "core/settings/MandantList.h"
#include "core/shell/AppShell.h"
#include "core/shell/ProgressWindow.h"
#include "core/settings/PrefsFile.h"
#include "core/tables/RecordLists.h"
#include "core/text/DataStatsLine.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"

#include <QFileInfo>

namespace {
std::function<void()>& afterCompanyStart()
{
    static std::function<void()> start;
    return start;
}

// Ends the company start without saving anything.
void leave()
{
    companyState().readOnly = 1;
    endProgramWithoutSaving();
}

// The records of the module that owns a data file, as the module counts them.
int64_t recordCount(const ModuleSet& modules, DataFileId file)
{
    RecordModule* m = modules.module(dataFile(file).moduleName);
    return m ? m->recordCount() : 0;
}

// A company with almost no persons is offered the contacts of the address book,
// at every start until it has six; only where there is one to take them from.
void offerAddressBook(int64_t persons)
{
    if (persons >= 6 || !addressBookServices().canImport()) return;
    if (askBox(QStringLiteral("Soll Tavolin Ihre Kontakte aus dem Adressbuch übernehmen?"), QString(),
               QStringLiteral("Nein"), QStringLiteral("Übernehmen"))
        != BoxAnswer::Last)
        return;
    addressBookServices().importAdressbook();
    logInfo(QStringLiteral("Adressbuch geladen"));
}

void loadModuleInterfaces()
{
    struct Step {
        const char* name;
        int progress;
    } steps[] = {{"Tavolin", 80}, {"TavoPrefs", 160}, {"Ausgabe", 240}, {"Buchung", 320}, {"Person", 380},
                 {"Artikel", 460}, {"Regel", 540},    {"Faktur", 600},  {"Konto", 680},   {"Profit", 760},
                 {"AfA", 840},     {"Formular", 900}};
    progressWindow().showTimebar(QStringLiteral("Resourcen werden geladen"), 0);
    for (const Step& s : steps) {
        QString name = QString::fromLatin1(s.name);
        appShell().loadInterface(name);
        if (name == QLatin1String("Person") || name == QLatin1String("Artikel") || name == QLatin1String("Faktur"))
            changeFlags().setListChanged(name, false);
        progressWindow().doTimebar(s.progress);
    }
    progressWindow().doTimebar(1023);
    progressWindow().hideTimebar(QStringLiteral("Resourcen wurden geladen"));
}
} // namespace

void startReadingFmData(ModuleSet& modules)
{
    const CompanyState& company = companyState();
    for (const DataFileDescriptor& file : dataFiles())
        if (RecordModule* m = modules.module(file.moduleName)) m->setFilepath(company.dataPath + file.fileName);
    modules.startReading();
}

int loadFmData(ModuleSet& modules, bool started)
{
    CompanyState& company = companyState();
    // The files are read side by side; each module takes its own in the fixed order.
    if (!started) startReadingFmData(modules);
    for (const DataFileDescriptor& file : dataFiles()) {
        RecordModule* m = modules.module(file.moduleName);
        if (!m) continue;
        if (showResult(m->load()) != 0) return -1;
    }
    // The earliest booking opens the year list of the period choice; never a day after today.
    tavo.firstBuchDay = todayDayNumber();
    uint16_t earliest = bookkeepingServices().earliestBookingDay();
    if (earliest != 0 && earliest < tavo.firstBuchDay) tavo.firstBuchDay = earliest;

    offerAddressBook(recordCount(modules, DataFileId::Personen));

    auto size = [&company](DataFileId file) {
        return int64_t(QFileInfo(company.dataPath + dataFile(file).fileName).size());
    };
    DataStats stats;
    stats.persons = recordCount(modules, DataFileId::Personen);
    stats.articles = recordCount(modules, DataFileId::Artikel);
    stats.documents = recordCount(modules, DataFileId::Fakturierung);
    stats.bookings = recordCount(modules, DataFileId::Buchungen);
    stats.personBytes = size(DataFileId::Personen);
    stats.articleBytes = size(DataFileId::Artikel);
    stats.documentBytes = size(DataFileId::Fakturierung);
    stats.bookingBytes = size(DataFileId::Buchungen);
    logInfo(dataStatsLine(stats));
    company.lastSave = nowLocalSeconds();
    return 0;
}

bool masterPasswordsAgree(const ModuleSet& modules)
{
    QString wanted = dicString(secData, KEY("MasterPW"));
    for (const auto& m : modules.all()) {
        Dict root = m->rootDictionary();
        QString own = dicString(root, KEY("MasterPW"));
        if (own == wanted) continue;
        // A file of an older program keeps the password in the clear: it agrees
        // when it matches the stored hash, and then keeps the hash from now on.
        if (!own.isEmpty() && isPasswordHash(wanted) && !isPasswordHash(own) && verifyPasswordHash(own, wanted)) {
            dicSetString(root, KEY("MasterPW"), wanted);
            for (const DataFileDescriptor& file : dataFiles())
                if (file.moduleName == m->moduleName()) changeFlags().setListChanged(file.moduleName, true);
            continue;
        }
        return false;
    }
    return true;
}

void applyWeckerPassword(ModuleSet& modules)
{
    QString plain = dicString(prefs, KEY("WeckerPW"));
    if (plain.isEmpty()) return;
    QString stored = storedMasterPassword(plain);
    dicSetString(secData, KEY("MasterPW"), stored);
    for (const auto& m : modules.all()) {
        Dict root = m->rootDictionary();
        dicSetString(root, KEY("MasterPW"), stored);
    }
    for (const char* w : {"Buchung", "Artikel", "Person", "Faktur"}) changeFlags().setListChanged(w, true);
    prefs.remove(KEY("WeckerPW"));
}

void iniTavoForMandant(int index, ModuleSet& modules)
{
    const bool programStart = index == -1;
    companyState().timerOn = 0;
    loadMandantList(index, appShell().optionKeyHeld(), index >= 0 ? companyState().mandantLink : 0);
    if (loadPrefs() != 0) return;  // a newer settings file has ended the program

    int64_t port = prefLong(KEY("TcpPort"), 46412);
    if (port == 0 || port == 46) prefSetLong(KEY("TcpPort"), 46412);
    if (index > 0 && !(g.master && prefLong(KEY("ClientServer"), 0) > 0)) prefSetLong(KEY("ClientServer"), 0);

    iniDataFolderDepend();
    if (companyState().readOnly) return;  // "Beenden" at the data-in-use question

    // The owner names of a company just created reach that company only, also
    // when another one is started first.
    if (!g.master && tavo.ownerMandantLink == companyState().mandantLink) {
        if (!tavo.ownerFirma.isEmpty()) prefSetObject(KEY("OwnerFirma"), Value(tavo.ownerFirma));
        if (!tavo.ownerVorname.isEmpty()) prefSetObject(KEY("OwnerVorname"), Value(tavo.ownerVorname));
        if (!tavo.ownerNachname.isEmpty()) prefSetObject(KEY("OwnerNachname"), Value(tavo.ownerNachname));
        tavo.ownerFirma.clear();
        tavo.ownerVorname.clear();
        tavo.ownerNachname.clear();
        tavo.ownerMandantLink = 0;
    }
    syncServices().updateActiveClients();
    resetRecordListCounts();
    for (const auto& m : modules.all()) m->setUp();

    // Without a start password the files are read while the interfaces load;
    // with one, nothing of them is read before it is given.
    const bool startPassword = dicBool(secData, KEY("StartOnlyWithPW"));
    if (!startPassword) startReadingFmData(modules);
    if (programStart) loadModuleInterfaces();
    fillMandantMenu(true);

    if (startPassword) {
        if (!checkPassword(false)) {
            leave();
            return;
        }
        startReadingFmData(modules);
    }
    if (loadFmData(modules, true) < 0) {
        leave();
        return;
    }
    startupChecks();
    if (!masterPasswordsAgree(modules)) {
        errBox(QStringLiteral("Es sind nicht alle Dateien mit dem gleichen Passwort gespeichert worden!"));
        leave();
        return;
    }
    applyWeckerPassword(modules);
    tavo.pwUnlocked = dicString(secData, KEY("MasterPW")).isEmpty();
    tavo.pwUnlockTime_ms = 0;

    appShell().fillAppMenu();
    appShell().setNewFileIDItem();
    appShell().setNewRechnungItem();
    syncServices().updateActiveClients();
    syncServices().checkAnzChanged(false);
    syncServices().setNetworkMenu(true, false);

    tavo.attriLayout = RichText();
    tavo.formatPath.clear();
    tavo.formZoom = prefDouble(KEY("FormZoomFaktor"), 1.0);

    if (prefLong(KEY("ClientServer"), 0) > 0) {
        int64_t port = prefLong(KEY("TcpPort"), 46412);
        if (port <= 0 || port >= 65536) port = 46412;
        if (syncServices().createSyncServer(port)) syncServices().startConnection();
        else logError(QStringLiteral("startServer: server == nil"));
    }
    syncServices().startBonjourServer();
    openWindows();

    if (documentServices().documentCount() > 0) offerRecurringInvoices(documentServices());
    checkNewCrashLog(programStart);
    companyState().timerOn = 1;
    // Last: the menu's items of the company's commands are enabled from here on.
    appShell().showCompany();
    if (afterCompanyStart()) afterCompanyStart()();
    logMessage(QStringLiteral("End iniTavoForMandant"));
}

void setAfterCompanyStart(std::function<void()> start) { afterCompanyStart() = std::move(start); }
