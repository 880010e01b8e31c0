#pragma once
#include "core/values/Values.h"

#include <QString>

// Reads the settings file g.prefsPath into `prefs` and `secData`. A missing
// file starts the company with empty settings. A damaged one is refused: its
// ".old" copy is offered, and without it the company opens read-only and the
// file is never overwritten. A file of a newer data version ends the program
// (g.readOnly) and gives -1; otherwise 0.
int loadPrefs();

// Stores the security settings, "KeyedArchiver" and "ProgVersion" in `prefs`
// and writes it to path (backup: the previous file is kept as ".old").
int savePrefs(const QString& path, bool backup);

// Writes the dictionary as the settings file: 0, or -1 (shown) with the
// previous file left as it was. A file that was refused when read is not written.
int writePrefsFile(const Dict& dict, const QString& path, bool backup);
