/*
 * Puts one stored form of a new master password into secData and every module's root dictionary,
 * then flags the lists for saving.
 */
#include "core/company/MasterPasswordChange.h"

#include "core/access/RecordAccess.h"
#include "core/company/MasterPassword.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/modules/RecordModule.h"
#include "core/settings/SecData.h"
#include "core/state/Globals.h"
#include "core/units/Clock.h"

bool masterPasswordSet() { return !dicString(secData, KEY("MasterPW")).isEmpty(); }

bool changeMasterPassword(ModuleSet& modules, const QString& plain)
{
    const QString old = dicString(secData, KEY("MasterPW"));
    // Compares with the typed text, because a fresh salted hash would differ even for the same
    // password.
    if (plain.isEmpty() ? old.isEmpty() : masterPasswordMatches(plain, old)) return false;
    // Hashed once for all places; hashing per file would give each a different salt and text.
    const QString stored = storedMasterPassword(plain);
    // An empty text removes the key, here and in the files.
    dicSetString(secData, KEY("MasterPW"), stored);
    for (const auto& m : modules.all()) {
        Dict root = m->rootDictionary();
        dicSetString(root, KEY("MasterPW"), stored);
    }
    for (const DataFileDescriptor& file : dataFiles())
        for (const QString& flag : changeFlagsOf(file.id)) changeFlags().setListChanged(flag, true);
    tavo.pwUnlocked = 1;
    tavo.pwUnlockTime_ms = msClock();
    return true;
}
