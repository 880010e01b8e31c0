#pragma once
#include <QString>

// A password kept in the desktop's keychain (the router password of click-to-dial).
// Failures never reach the user, only the protocol.

// With an empty service or account nothing happens. Otherwise a kept password is
// removed and, when the password is not empty, the new one is kept.
// Returns whether the keychain now holds what was asked; false where no secret
// service runs (then nothing is kept and the caller asks when it needs it).
bool setKeychainPassword(const QString& password, const QString& service, const QString& account);

// The kept password, or an empty text (empty service or account, none kept, no
// secret service). available, when given, tells whether the keychain could be asked.
QString getKeychainPassword(const QString& service, const QString& account, bool* available = nullptr);
