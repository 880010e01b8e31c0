#include "core/app/ClTavo.h"

#include "core/company/CompanyStart.h"
#include "core/modules/DataFileModules.h"
#include "core/settings/PrefsFile.h"
#include "core/tables/RecordLists.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/ListDescriptors.h"
#include "core/neighbours/SyncServices.h"
#include "core/ui/FilePanels.h"

#include <QCoreApplication>

ClTavo* ClTavo::adr4c()
{
    static ClTavo* controller = new ClTavo;
    return controller;
}

ClTavo::ClTavo()
    : tick_({[this](bool final) { return saveAllFiles(final); }, [this] { return anythingUnsaved(); },
             [this] {
                 for (const auto& m : modules_.all()) m->timer();
             }}),
      saver_(modules_, {[](const QString& path, bool backup) { return savePrefs(path, backup); },
                        [this] { return saveUserDefaults_ ? saveUserDefaults_() : true; },
                        [] { return folderPanel(KEY("LastBackupDirectory"), QStringLiteral("Ziel-Ordner für Daten auswählen")); }})
{
}

bool ClTavo::anythingUnsaved() const { return changeFlags().anyChanged(allDataChangeFlags()); }

void ClTavo::awakeFromNib()
{
    if (awake_) return;
    awake_ = true;
    logMessage(QStringLiteral("ClTavo awakeFromNib"));
    clearRecordLists();
    addDataFileModules(modules_);
}

void ClTavo::iniTavoForMandant(int index) { ::iniTavoForMandant(index, modules_); }

void ClTavo::timer() { tick_.run(); }

int ClTavo::applicationShouldTerminate() { return saver_.applicationShouldTerminate(); }

void ClTavo::quitNoSave()
{
    if (saver_.quitNoSave()) quit();
}

void ClTavo::clearSyncFlags()
{
    if (askBox(QStringLiteral("Alle Sync-Flags für nicht vollständig synchronisierte Datensätze zurücksetzen?"),
               QStringLiteral("Nein"), QString(), QStringLiteral("Ja"))
        == BoxAnswer::Last)
        syncServices().clearSyncFlags();
}

void ClTavo::quit()
{
    // exit, not quit: quit would ask the windows again, and the main window
    // answers a close by starting the quit.
    if (applicationShouldTerminate() == 1) QCoreApplication::exit(0);
}
