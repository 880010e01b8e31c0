#include "core/app/Saver.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/app/WindowFrame.h"
#include "core/company/LockFile.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/messages/ShowResult.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/neighbours/SyncServices.h"
#include "core/shell/AppShell.h"
#include "core/shell/ModuleWindows.h"
#include "core/shell/ProgressWindow.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"

#include <QDir>

bool Saver::mustWrite(const DataFileDescriptor& file) const
{
    if (changeFlags().anyChanged(changeFlagsOf(file.id)) || g.firstRunAfterUpdate) return true;
    RecordModule* m = modules_.module(file.moduleName);
    return m && !m->rootDictionary().contains(KEY("FileId"));
}

int Saver::saveTavoPreferences(const QString& path, bool backup)
{
    prefSetLong(KEY("ShowGeldkonten"), tavo.showGeldkonten);
    prefSetBool(KEY("Euro"), tavo.euro != 0);
    Array vat;
    for (int16_t rate : tavo.mwst) vat.append(Value(Dict{{KEY("UmstProz"), Value::int64(rate)}}));
    prefSetObject(KEY("UmstArray"), Value(vat));
    return hooks_.savePrefs ? showResult(hooks_.savePrefs(path, backup)) : 0;
}

void Saver::refreshInfolines()
{
    // The bookings, persons, articles, recurring bookings, documents, accounts,
    // account groups and depreciation windows, in their kinds' order; the
    // accounts window leaves the bookings window's line alone meanwhile.
    for (ListKind kind : {ListBuch, ListPersonLegacy, ListArtikel, ListRegel, ListFaktur, ListKonto, ListProfit, ListAfa}) {
        const bool accounts = kind == ListKonto;
        if (accounts) bookkeepingServices().setOwnInfolineOnly(true);
        moduleWindows().showInfoline(listDescriptor(kind).window);
        if (accounts) bookkeepingServices().setOwnInfolineOnly(false);
    }
}

bool Saver::saveAllFiles(bool final)
{
    if (g.readOnly) return true;
    std::vector<const DataFileDescriptor*> toWrite;
    for (const DataFileDescriptor& file : dataFiles())
        if (mustWrite(file)) toWrite.push_back(&file);
    bool needsWrite = !toWrite.empty();
    // Without the lock another program owns the folder: nothing is written, not even the settings.
    if (tavo.lockFd < 0) {
        if (needsWrite) checkDataInUse();
        return needsWrite;
    }

    if (saveTavoPreferences(g.prefsPath, true) != 0) return true;
    logMessage(QStringLiteral("Preferences gesichert"));

    for (const DataFileDescriptor* file : toWrite) {
        RecordModule* m = modules_.module(file->moduleName);
        if (!m) continue;
        progressWindow().showTimebar(file->packText, 1);
        logMessage(file->packText);
        if (file->id == DataFileId::Fakturierung) progressWindow().setUndetermined();
        m->clean(final);
        m->rootDictionary().set(KEY("ProgVersion"), Value::int64(g.progVersion));
        IoValue<int64_t> packed = m->pack();
        progressWindow().hideTimebar(file->packedText);
        if (showResult(packed.result) != 0) return true;  // this file and the later ones keep their flags
        QString storing = fmt(file->storeText, packed.value / 1'000'000);
        logMessage(storing);
        progressWindow().showTimebar(storing, 1);
        IoResult written = m->writeFile(m->filepath(), true);
        progressWindow().hideTimebar(file->storedText);
        // Shown once the file is written, never in the middle of it.
        if (showResult(written) != 0) return true;  // the later files keep their flags
        changeFlags().clear(changeFlagsOf(file->id));
    }

    if (hooks_.saveUserDefaults && !hooks_.saveUserDefaults()) errBox(QStringLiteral("savePlist Error"));
    refreshInfolines();
    closeProtocol();
    g.syncedSinceSave = 0;
    g.lastSave = nowLocalSeconds();
    return false;
}

int Saver::saveAllFilesDest()
{
    QString folder = hooks_.chooseBackupFolder ? hooks_.chooseBackupFolder() : QString();
    if (folder.isEmpty()) return -1;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    if (saveTavoPreferences(folder + QStringLiteral("Preferences"), false) != 0) return -1;
    for (const DataFileDescriptor& file : dataFiles()) {
        RecordModule* m = modules_.module(file.moduleName);
        if (!m) continue;
        m->rootDictionary().set(KEY("ProgVersion"), Value::int64(g.progVersion));
        if (showResult(m->writeCopy(folder + file.fileName)) != 0) return -1;
    }
    g.lastSave = nowLocalSeconds();
    return 0;
}

int Saver::applicationShouldTerminate()
{
    if (!g.readOnly) {
        if (!prefBool(KEY("OpenDefaultPos"), false)) {
            for (const QString& name : rememberedWindows())
                prefSetBool(Key(name + QStringLiteral("Open")), moduleWindows().isVisible(name));
        }
        if (closeWindowsForQuit() == 0) return 0;
        syncServices().sendSyncAll();
        for (const Value& v : prefArray(KEY("ClientsArray"))) {
            Dict c = v.toDict();
            c.set(KEY("Online"), Value(false));
        }
        if (saveAllFiles(true)) return 0;
    }
    // The lock file stays in the folder; only the lock is given back.
    releaseLockFile(tavo.lockFd);
    tavo.lockFd = -1;
    syncServices().stopConnection();
    syncServices().stopBonjourServer();
    logInfo(QStringLiteral("Programm Quit"));
    closeProtocol();
    return 1;
}

int Saver::closeWindowsForQuit()
{
    if (appShell().closeAllOwnWindows()) return 0;
    if (hooks_.saveUserDefaults && !hooks_.saveUserDefaults()) errBox(QStringLiteral("savePlist Error"));
    return 1;
}

bool Saver::quitNoSave()
{
    if (g.syncedSinceSave) {
        errBox(QStringLiteral("Beenden ohne Speichern ist nicht möglich, weil nach dem letzten Speichern Datensätze "
                              "mit anderen Rechnern synchronisiert wurden"));
        return false;
    }
    if (!changeFlags().anyChanged(allDataChangeFlags())) {
        g.readOnly = 1;
        return true;
    }
    if (askBox(QStringLiteral("|Wirklich ohne Speichern beenden?"), QStringLiteral("Nein"), QString(),
               QStringLiteral("Ja"))
        != BoxAnswer::Last)
        return false;
    changeFlags().clear(allDataChangeFlags());
    g.readOnly = 1;
    return true;
}

void Saver::saveWindowPositions(int tag)
{
    if (tag == 1) {
        prefSetBool(KEY("OpenDefaultPos"), false);
        return;
    }
    prefSetBool(KEY("OpenDefaultPos"), true);
    for (const QString& name : rememberedWindows()) {
        bool open = moduleWindows().isVisible(name);
        prefSetBool(Key(name + QStringLiteral("Open")), open);
        if (open) prefSetObject(Key(name + QStringLiteral("Frame")), Value(frameText(moduleWindows().frame(name))));
        if (name == QLatin1String("Fakturierung") && moduleWindows().isVisible(QStringLiteral("Formular")))
            prefSetObject(KEY("FormularFrame"), Value(frameText(moduleWindows().frame(QStringLiteral("Formular")))));
    }
}
