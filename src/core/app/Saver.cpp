#include "core/app/Saver.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/ClApp.h"
#include "core/app/Globals.h"
#include "core/app/WindowFrame.h"
#include "core/company/LockFile.h"
#include "core/messages/ClTimebarWindow.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/messages/ShowResult.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/DataFileGroups.h"
#include "core/modules/ModuleSet.h"
#include "core/neighbours/SyncServices.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"

#include <QDir>
#include <QWidget>

namespace {
struct FileTexts {
    const char *pack, *packed, *store, *stored;
};

FileTexts textsFor(const QString& file)
{
    if (file == QLatin1String("Buchungen"))
        return {"Buchungen packen", "Buchungen sind gepackt", "Buchungen speichern (%ld MB)", "Buchungen sind gesichert"};
    if (file == QLatin1String("Personen"))
        return {"Personen packen", "Personen sind gepackt", "Personen speichern (%ld MB)", "Personen sind gespeichert"};
    if (file == QLatin1String("Artikel"))
        return {"Artikel packen", "Artikel sind gepackt", "Artikel speichern (%ld MB)", "Artikel sind gesichert"};
    return {"Fakturierung packen", "Fakturierung ist gepackt", "Fakturierung speichern (%ld MB)", "Faktur ist gesichert"};
}

void progress(const QString& text, int type)
{
    if (clApp) clApp->showTimebar(text, type);
}

void hideProgress(const QString& text)
{
    if (clApp && clApp->timebar) clApp->timebar->hideTimebar(text);
}
} // namespace

const QStringList& Saver::rememberedWindows()
{
    static const QStringList names{QStringLiteral("Buchungen"), QStringLiteral("Personen"), QStringLiteral("Artikel"),
                                   QStringLiteral("Regel"),     QStringLiteral("Fakturierung"), QStringLiteral("Konten"),
                                   QStringLiteral("Profit"),    QStringLiteral("AfA"),      QStringLiteral("Bonjour"),
                                   QStringLiteral("Network")};
    return names;
}

bool Saver::mustWrite(const DataFileGroup& group) const
{
    if (changeFlags().anyChanged(group.changeFlags) || g.firstRunAfterUpdate) return true;
    RecordModule* m = modules_.module(group.moduleName);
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

bool Saver::saveAllFiles(bool final)
{
    if (g.readOnly) return true;
    std::vector<const DataFileGroup*> toWrite;
    for (const DataFileGroup& group : dataFileGroups())
        if (mustWrite(group)) toWrite.push_back(&group);
    bool needsWrite = !toWrite.empty();
    // Without the lock another program owns the folder: nothing is written, not even the settings.
    if (tavo.lockFd < 0) {
        if (needsWrite) checkDataInUse();
        return needsWrite;
    }

    if (saveTavoPreferences(g.prefsPath, true) != 0) return true;
    logMessage(QStringLiteral("Preferences gesichert"));

    for (const DataFileGroup* group : toWrite) {
        RecordModule* m = modules_.module(group->moduleName);
        if (!m) continue;
        FileTexts t = textsFor(group->fileName);
        progress(QString::fromUtf8(t.pack), 1);
        logMessage(QString::fromUtf8(t.pack));
        m->clean(final);
        m->rootDictionary().set(KEY("ProgVersion"), Value::int64(g.progVersion));
        hideProgress(QString::fromUtf8(t.packed));
        QString storing = fmt(QString::fromUtf8(t.store), int64_t(QFileInfo(m->filepath()).size() / 1'000'000));
        logMessage(storing);
        progress(storing, 1);
        IoResult written = m->writeFile(m->filepath(), true);
        hideProgress(QString::fromUtf8(t.stored));
        // Shown once the file is written, never in the middle of it.
        if (showResult(written) != 0) return true;  // the later files keep their flags
        changeFlags().clear(group->changeFlags);
    }

    if (hooks_.saveUserDefaults && !hooks_.saveUserDefaults()) errBox(QStringLiteral("savePlist Error"));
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
    for (const DataFileGroup& group : dataFileGroups()) {
        RecordModule* m = modules_.module(group.moduleName);
        if (!m) continue;
        m->rootDictionary().set(KEY("ProgVersion"), Value::int64(g.progVersion));
        if (showResult(m->writeCopy(folder + group.fileName)) != 0) return -1;
    }
    g.lastSave = nowLocalSeconds();
    return 0;
}

int Saver::applicationShouldTerminate()
{
    if (!g.readOnly) {
        if (!prefBool(KEY("OpenDefaultPos"), false)) {
            for (const QString& name : rememberedWindows()) {
                QWidget* w = hooks_.window ? hooks_.window(name) : nullptr;
                prefSetBool(Key(name + QStringLiteral("Open")), w && w->isVisible());
            }
        }
        if (clApp && clApp->applicationShouldTerminate() == 0) return 0;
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

bool Saver::quitNoSave()
{
    if (g.syncedSinceSave) {
        errBox(QStringLiteral("Ende ohne Sichern ist nicht möglich, weil nach dem letzten Sichern Datensätze mit "
                              "anderen Macs synchronisiert wurden"));
        return false;
    }
    if (!changeFlags().anyChanged(allDataChangeFlags())) {
        g.readOnly = 1;
        return true;
    }
    if (askBox(QStringLiteral("|Wirklich ohne Sichern beenden?"), QStringLiteral("Nein"), QString(),
               QStringLiteral("Ja"))
        != 2)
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
        QWidget* w = hooks_.window ? hooks_.window(name) : nullptr;
        bool open = w && w->isVisible();
        prefSetBool(Key(name + QStringLiteral("Open")), open);
        if (open) prefSetObject(Key(name + QStringLiteral("Frame")), Value(frameText(w->geometry())));
        if (name == QLatin1String("Fakturierung") && hooks_.window) {
            QWidget* form = hooks_.window(QStringLiteral("Formular"));
            if (form && form->isVisible())
                prefSetObject(KEY("FormularFrame"), Value(frameText(form->geometry())));
        }
    }
}
