#pragma once
#include "core/files/IoResult.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ModuleSet;
class SaveJob;
class QObject;
struct DataFileDescriptor;

// The order of saving: the settings, then every data file whose lists changed,
// then the machine-local settings; Save As into another folder; quitting with
// and without saving.
//
// Beside the event loop ("Speichern", the autosave) a forked copy of the
// program writes the settings, then cleans, packs and writes the data files,
// each on a thread of its own, while the event loop goes on (a flush of the
// disk can take longer than a frame); their change flags are cleared at the fork. Where no
// copy can be made, the files are taken on this thread (packed, their tables
// copied) and written on another. A change made meanwhile marks its list
// again; a file that was not written gets its flags back, the others stand.
// Quitting, Save As, a company switch and the next save wait for the running
// write first. The quit's save packs and writes the files side by side.
class Saver {
public:
    struct Hooks {
        std::function<IoResult(const QString& path, bool backup)> savePrefs;
        std::function<bool()> saveUserDefaults;                          // false on failure
        std::function<QString()> chooseBackupFolder;                     // empty when cancelled
        // The settings in two steps, for a save beside the event loop: sealed
        // here, written by the copy before its data files (where either is
        // missing, savePrefs writes them here first).
        std::function<IoResult()> sealPrefs;
        std::function<IoResult(const QString& path, bool backup)> writeSealedPrefs;
    };

    Saver(ModuleSet& modules, Hooks hooks);
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
    ~Saver();  // waits for a running write

    // Saves here (the quit, a company switch): YES when saving was refused or
    // failed; final strips the records' working keys, and its files are packed
    // and written side by side (a failed one keeps its flags, the others
    // stand); otherwise each is written while it is packed, in order, up to
    // the first failure.
    bool saveAllFiles(bool final);
    // Takes the files and starts writing them beside the event loop, which
    // hears of the end and reports it. YES when the save was refused or failed
    // before. While a write runs, the save follows it once it has ended.
    bool startSaveAllFiles(bool final);
    // Whether a save's write is running.
    bool writing() const { return job_ != nullptr; }
    // Whether a save beside the event loop leaves the settings' file to its copy.
    bool settingsWrittenByCopy() const { return hooks_.sealPrefs && hooks_.writeSealedPrefs; }
    // Waits for the running write and reports it; YES when it failed.
    bool waitForWrite();
    // 0, or -1 when the folder choice was cancelled or a file could not be written.
    int saveAllFilesDest();
    int saveTavoPreferences(const QString& path, bool backup);
    // 0 cancel, 1 quit. Unattended (a termination signal), a window that
    // stays open or a save that fails does not keep the program running:
    // the files that could be saved are, the rest is in the protocol.
    int applicationShouldTerminate(bool unattended = false);
    // Answers whether the program may end now without saving.
    bool quitNoSave();
    void saveWindowPositions(int tag);

    // What the last save beside the event loop cost (a forked copy's figures).
    struct Figures {
        bool forked = false;
        double forkSeconds = 0, childSeconds = 0;
        int64_t childGrowth = 0;
    };
    const Figures& lastFigures() const { return figures_; }

private:
    bool mustWrite(const DataFileDescriptor& file) const;
    bool save(bool final, bool beside);
    // The files in order, each packed and written (or taken) here.
    bool saveInOrder(const std::vector<const DataFileDescriptor*>& toWrite, bool final, bool beside);
    // The quit's save: the files packed and written side by side while this thread waits.
    bool saveSideBySide(const std::vector<const DataFileDescriptor*>& toWrite, bool final);
    // The files written by a forked copy; false when none could be made.
    bool startChildSave(const std::vector<const DataFileDescriptor*>& toWrite, bool final);
    // The program's own values among the settings, before they are written.
    void putProgramSettings();
    // Whether every file's module packs and writes wherever its write is run.
    bool defersAll(const std::vector<const DataFileDescriptor*>& toWrite) const;
    // Closes the windows and stores the machine-local settings; 0 when a window refused.
    int closeWindowsForQuit(bool unattended);
    // The info lines of the module windows after a save.
    void refreshInfolines();
    // What a save does once its files are written.
    void savedAll();
    // On the event loop, after each file: the progress, and the end.
    void deliverWrite();
    void advanceBars();
    bool completeWrite();

    struct Taken {
        const DataFileDescriptor* file;
        QStringList flags;  // the change flags that were set when it was taken
        int64_t packedBytes;  // -1 while the copy packs it
    };
    static QString storingText(const Taken& taken);

    ModuleSet& modules_;
    Hooks hooks_;
    std::unique_ptr<SaveJob> job_;
    std::vector<Taken> taken_;  // the files of the running write, in order
    bool packFailed_ = false;   // a later file could not be packed: the save fails
    bool syncedBefore_ = false;
    size_t barAt_ = 0;          // the file whose storing bar is shown or comes next
    // What that file's bars have come to: packing shown, hidden, storing shown.
    enum class BarStage { None, Packing, Packed, Storing } barStage_ = BarStage::None;
    bool advancing_ = false;
    std::unique_ptr<QObject> events_;  // receives the writer's notes on this thread
    bool childJob_ = false;            // the running write is a forked copy's
    bool queued_ = false;              // a save asked for while one was written
    bool queuedFinal_ = false;
    Figures figures_;
};
