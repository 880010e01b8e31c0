/*
 * Owns the record modules and ties together the tick, the saver and the ways of quitting. Through
 * callbacks the tick starts saves, asks for unsaved changes and runs the modules' timers, while
 * the saver gets the functions that store the preferences. awakeFromNib() fills the module list,
 * which iniTavoForMandant() then sets up for a company. Quit requests go through the saver before
 * the event loop is told to exit.
 */
#include "core/app/ClTavo.h"

#include "core/app/SignalQuit.h"
#include "core/app/SupportMail.h"
#include "core/shell/AppShell.h"
#include "core/text/Localizable.h"

#include "core/company/CompanyStart.h"
#include "core/modules/DataFileModules.h"
#include "core/settings/PrefsFile.h"
#include "core/tables/RecordLists.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/ListDescriptors.h"
#include "core/neighbours/SyncServices.h"
#include "core/text/Format.h"
#include "core/ui/FilePanels.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QGuiApplication>

// Created at the first call and never deleted, so its destructor does not run at exit, when other
// static objects may be gone.
ClTavo* ClTavo::adr4c()
{
    static ClTavo* controller = new ClTavo;
    return controller;
}

// The callbacks capture this and reach the members only when called. That is why those of the tick
// may name saver_, which comes after it in the list.
ClTavo::ClTavo()
    : tick_({[this](bool final) { return saver_.startSaveAllFiles(final); }, [this] { return anythingUnsaved(); },
             [this] {
                 for (const auto& m : modules_.all()) m->timer();
             },
             [this] { return saver_.writing(); }}),
      saver_(modules_, {[](const QString& path, bool backup) { return savePrefs(path, backup); },
                        [this] { return saveUserDefaults_ ? saveUserDefaults_() : true; },
                        [] { return folderPanel(KEY("LastBackupDirectory"), QStringLiteral("Ziel-Ordner für Daten auswählen")); },
                        [] { return sealPrefs(); },
                        [](const QString& path, bool backup) { return writeSealedPrefs(path, backup); }})
{
}

bool ClTavo::anythingUnsaved() const { return changeFlags().anyChanged(allDataChangeFlags()); }

// Runs once; a second call would connect the state signal again and add the modules twice. Each
// application state other than active, including hidden and suspended, counts as going to the
// background.
void ClTavo::awakeFromNib()
{
    if (awake_) return;
    awake_ = true;
    logMessage(QStringLiteral("ClTavo awakeFromNib"));
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive) applicationWillBecomeActive();
            else applicationWillResignActive();
        });
    clearRecordLists();
    addDataFileModules(modules_);
}

void ClTavo::iniTavoForMandant(int index)
{
    // The wait must come first, because a running write could still depend on the modules.
    saver_.waitForWrite();  // the modules are set up anew
    ::iniTavoForMandant(index, modules_);
}

void ClTavo::timer() { tick_.run(); }

int ClTavo::applicationShouldTerminate() { return saver_.applicationShouldTerminate(); }

void ClTavo::quitNoSave()
{
    if (saver_.quitNoSave()) quit();
}

void ClTavo::clearSyncFlags()
{
    // Only "Ja" clears the flags; any other answer changes nothing.
    if (askBox(QStringLiteral("Alle Sync-Flags für nicht vollständig synchronisierte Datensätze zurücksetzen?"),
               QStringLiteral("Nein"), QString(), QStringLiteral("Ja"), BoxAnswer::First)
        == BoxAnswer::Last)
        syncServices().clearSyncFlags();
}

void ClTavo::quit()
{
    // exit, not quit: quit would ask the windows again, and the main window
    // answers a close by starting the quit.
    if (applicationShouldTerminate() == 1) QCoreApplication::exit(0);
}

void ClTavo::quitOnSignal(int signalNumber)
{
    logInfo(fmt(QStringLiteral("Signal %ld: Programm wird beendet"), int64_t(signalNumber)));
    {
        // The scope covers just the saver's call and ends before the exit. The saver's answer is
        // not looked at: after a signal the program ends in any case.
        SignalQuitScope unattended;
        saver_.applicationShouldTerminate(true);
    }
    QCoreApplication::exit(0);
}

void ClTavo::listenForTerminationSignals(QObject* owner)
{
    auto* termination = new TerminationSignals(owner);
    // One signal quits; those that follow (a second Ctrl+C, the shutdown's
    // after the logout's) change nothing.
    connect(termination, &TerminationSignals::terminationRequested, this, &ClTavo::quitOnSignal,
            Qt::SingleShotConnection);
}

void ClTavo::applicationWillResignActive() { logMessage(QStringLiteral("Become background")); }

void ClTavo::applicationWillBecomeActive() { logMessage(QStringLiteral("Become foreground")); }

bool ClTavo::applicationOpenFile(const QString& path)
{
    appShell().openTextFile(path, false);
    return true;
}

void ClTavo::sendEmailWithFiles(bool darkMode) { ::sendEmailWithFiles(saver_, darkMode); }

void ClTavo::optimizePics()
{
    for (const char* name : {"Person", "Artikel"}) {
        if (RecordModule* m = modules_.module(QString::fromLatin1(name))) m->optimizePics();
        // The list is marked as changed even when its module is not found or no picture was
        // altered, so it counts as unsaved afterwards.
        changeFlags().setListChanged(QString::fromLatin1(name), true);
    }
}

void ClTavo::newFileID()
{
    // Escape cancels: the first place answers it.
    if (askBox(QStringLiteral("Sie wollen wirklich eine neue Datei-ID erstellen?||Es kann nur mit Kopien dieser "
                              "Dateien synchronisiert werden"),
               loc(QStringLiteral("Cancel")), QString(), QStringLiteral("Neue Datei-ID"), BoxAnswer::First)
        != BoxAnswer::Last)
        return;
    // Without one every file gets a new identity when it is saved next.
    for (const DataFileDescriptor& file : dataFiles()) {
        if (RecordModule* m = modules_.module(file.moduleName)) m->rootDictionary().remove(KEY("FileId"));
        // The flag makes the file count as unsaved; removing the key alone would not mark it for
        // the next save.
        changeFlags().setListChanged(file.moduleName, true);
    }
}
