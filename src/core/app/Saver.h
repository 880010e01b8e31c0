#pragma once
#include "core/files/IoResult.h"

#include <QString>
#include <QStringList>
#include <functional>

class ModuleSet;
struct DataFileDescriptor;

// The order of saving: the settings, then every data file whose lists changed,
// then the machine-local settings; Save As into another folder; quitting with
// and without saving.
class Saver {
public:
    struct Hooks {
        std::function<IoResult(const QString& path, bool backup)> savePrefs;
        std::function<bool()> saveUserDefaults;                          // false on failure
        std::function<QString()> chooseBackupFolder;                     // empty when cancelled
    };

    Saver(ModuleSet& modules, Hooks hooks) : modules_(modules), hooks_(std::move(hooks)) {}

    // YES when saving was refused or failed; final strips the records' working keys.
    bool saveAllFiles(bool final);
    // 0, or -1 when the folder choice was cancelled or a file could not be written.
    int saveAllFilesDest();
    int saveTavoPreferences(const QString& path, bool backup);
    // 0 cancel, 1 quit.
    int applicationShouldTerminate();
    // Answers whether the program may end now without saving.
    bool quitNoSave();
    void saveWindowPositions(int tag);

private:
    bool mustWrite(const DataFileDescriptor& file) const;
    // Closes the windows and stores the machine-local settings; 0 when a window refused.
    int closeWindowsForQuit();
    // The info lines of the module windows after a save.
    void refreshInfolines();

    ModuleSet& modules_;
    Hooks hooks_;
};
