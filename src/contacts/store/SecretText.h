#pragma once
#include "core/values/Values.h"

#include <QString>
#include <optional>

// The protected text of a person under a password of its own. Unprotected it
// is the rich text "SecretText"; protected it is "SecretTextCrypt": the keyed
// archive of the text behind its MD5 digest, AES-128 in CBC mode with the
// checked padding, keyed by the editor key of the password (the installation's
// key filler with the password over its start) and the installation's IV.
// The digest tells a wrong password even where the padding happens to pass.

bool hasProtectedSecretText(const Dict& person);

// The text; none for a wrong password or damaged data (then `message` says so
// and the record stays as it is). An unprotected text needs no password.
std::optional<RichText> readSecretText(const Dict& person, const QString& password, QString* message);

// Stores the text: protected when a password is given (the plain key goes),
// else as plain rich text (the protected one goes). An empty text removes both.
// False (and the record unchanged) when encryption failed.
bool writeSecretText(Dict& person, const RichText& text, const QString& password);
