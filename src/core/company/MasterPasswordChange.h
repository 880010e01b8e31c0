#pragma once
#include <QString>

class ModuleSet;

// Whether a master password is set for the current company.
bool masterPasswordSet();
// Takes a new master password (empty: none): its salted hash goes into the
// security settings and into the root dictionary of every data file, whose
// lists are marked changed, so that every file is written with it at the
// next save. The same password as before changes nothing. The password just
// given counts as given. Answers whether anything changed.
bool changeMasterPassword(ModuleSet& modules, const QString& plain);
