#pragma once
#include "core/app/ControllerTick.h"
#include "core/app/Saver.h"
#include "core/modules/ModuleSet.h"

#include <QObject>
#include <functional>

// The application controller: starts the client company, runs the company's
// part of the tick, saves and quits.
class ClTavo : public QObject {
    Q_OBJECT
public:
    static ClTavo* adr4c();

    // Sets up the record tables and the modules of the four data files.
    void awakeFromNib();
    // Starts a company: -1 the first one at program start, else its list index.
    void iniTavoForMandant(int index);
    // The company's share of every working tick.
    void timer();
    // 0 cancel, 1 quit.
    int applicationShouldTerminate();
    // YES when saving was refused or failed; waits for the files to be written.
    bool saveAllFiles(bool final) { return saver_.saveAllFiles(final); }
    // "Speichern": the files are written beside the event loop.
    void saveAll() { saver_.startSaveAllFiles(false); }
    void saveAllAs() { saver_.saveAllFilesDest(); }
    void quitNoSave();
    // Asks, then drops the pending sync of every record.
    void clearSyncFlags();
    // The quit command: quits when the controller agrees.
    void quit();
    // A termination signal: saves and quits without asking anyone; the open
    // dialogs keep or drop their input by their close rule.
    void quitOnSignal(int signalNumber);
    // From now on the first SIGTERM, SIGINT or SIGHUP quits so (later ones
    // change nothing); the listener lives as long as owner.
    void listenForTerminationSignals(QObject* owner);
    // A file given on the command line or opened from the desktop goes to the text editor.
    bool applicationOpenFile(const QString& path);
    // The support mail with the company's data (its system line notes the windows' dark mode).
    void sendEmailWithFiles(bool darkMode);
    // Re-encodes the record pictures of persons and articles.
    void optimizePics();
    // Asks, then gives the four data files a new identity at the next save.
    void newFileID();

    // ---- Companies
    void fillMandantMenu(bool log);
    // The company menu's command: saves the current company (with Master the
    // user may drop its changes), gives its lock back, then starts the company
    // with that Link. A window that refuses to close or a failed save keeps
    // the current company open.
    void changeMandant(int64_t link);
    // Closes the windows and starts the company at that index.
    void setMandant(int index);
    // Opens the company list.
    void mandantAnpassen();

    // ---- Module windows and commands
    // The bookkeeping windows open only with the master password where the settings ask for it.
    void loadBuchWindow(const QString& name);
    void loadFaktWindow(const QString& name);
    void openBuchungWindow() { loadBuchWindow(QStringLiteral("Buchungen")); }
    void openRegelWindow() { loadBuchWindow(QStringLiteral("Regel")); }
    void openKontoWindow() { loadBuchWindow(QStringLiteral("Konten")); }
    void openProfitWindow() { loadBuchWindow(QStringLiteral("Profit")); }
    void openAfaWindow() { loadBuchWindow(QStringLiteral("AfA")); }
    void openPersonWindow() { loadFaktWindow(QStringLiteral("Personen")); }
    void openArtikelWindow() { loadFaktWindow(QStringLiteral("Artikel")); }
    void openFakturWindow() { loadFaktWindow(QStringLiteral("Fakturierung")); }
    // Imports orders by the installation's variant ("OrderImport": "Dateien" or "Shop").
    void importAuftrag();

    // The program went to the background or came to the front.
    void applicationWillResignActive();
    void applicationWillBecomeActive();

    // Whether any list of the four data files holds unsaved changes.
    bool anythingUnsaved() const;

    ModuleSet& modules() { return modules_; }
    ControllerTick& tick() { return tick_; }
    Saver& saver() { return saver_; }
    // Where the user defaults are saved (the program installs the settings layer's writer).
    void setSaveUserDefaults(std::function<bool()> save) { saveUserDefaults_ = std::move(save); }

private:
    ClTavo();
    bool awake_ = false;
    ModuleSet modules_;
    std::function<bool()> saveUserDefaults_;
    ControllerTick tick_;
    Saver saver_;
};
