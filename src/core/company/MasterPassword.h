#pragma once
#include <QString>

// Asks for the master password unless it was given recently (or force);
// YES when access is granted. The stored password is a salted hash.
bool checkPassword(bool force);
// The stored form of a master password (empty stays empty).
QString storedMasterPassword(const QString& plain);
// Whether a typed password matches the stored one; an old clear-text entry
// still matches its text.
bool masterPasswordMatches(const QString& typed, const QString& stored);
