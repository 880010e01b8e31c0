#pragma once
#include "core/files/IoResult.h"
#include "core/values/Values.h"

#include <QString>

// Reads the company's settings file (companyState().prefsPath) into `prefs` and `secData`. A missing
// file starts the company with empty settings. A damaged one is refused: its
// ".old" copy is offered, and without it the company opens read-only and the
// file is never overwritten. A file of a newer data version ends the program
// (companyState().readOnly) and gives -1; otherwise 0.
int loadPrefs();

// Stores the security settings, "KeyedArchiver" and "ProgVersion" in `prefs`
// and writes it to path (backup: the previous file is kept as ".old"). The
// caller shows the result once the file is written.
IoResult savePrefs(const QString& path, bool backup);
// The two steps of savePrefs: what goes into `prefs` (on the event loop, where
// the settings change), then its write, which a forked copy may do.
IoResult sealPrefs();
IoResult writeSealedPrefs(const QString& path, bool backup);

// Writes the dictionary as the settings file; on failure the previous file is
// left as it was and the result says why. A file that was refused when read is
// not written.
IoResult writePrefsFile(const Dict& dict, const QString& path, bool backup);
