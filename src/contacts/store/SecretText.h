#pragma once
#include "core/values/Values.h"

#include <QString>
#include <optional>

// The protected text of a person under a password of its own. Unprotected it
// is the rich text "SecretText"; protected it is "SecretTextCrypt":
//   "TST1", PBKDF2 iterations (4 bytes, big-endian), salt (16), IV (16),
//   then AES-128-CBC with the checked padding over the MD5 digest of the keyed
//   archive of the text followed by that archive.
// The key is PBKDF2-HMAC-SHA256 of the password over a salt of its own, so a
// copied data file does not give the text away to a quick guess. The digest
// tells a wrong password even where the padding happens to pass.

bool hasProtectedSecretText(const Dict& person);

// The text; none for a wrong password or damaged data (then `message` says so
// and the record stays as it is). An unprotected text needs no password.
std::optional<RichText> readSecretText(const Dict& person, const QString& password, QString* message);

// Stores the text: protected when a password is given (the plain key goes),
// else as plain rich text (the protected one goes). An empty text removes both.
// False (and the record unchanged) when encryption failed.
bool writeSecretText(Dict& person, const RichText& text, const QString& password);
