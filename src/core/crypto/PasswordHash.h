#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// The master password is kept only as a salted PBKDF2-HMAC-SHA256 hash, as the text
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>".
constexpr uint32_t passwordHashIterations = 200000;

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, uint32_t iterations,
                        int length);

// The stored text for a password; an empty password gives an empty text (no password set).
QString makePasswordHash(const QString& password, uint32_t iterations = passwordHashIterations);
// Whether the password matches the stored text; against an empty text only an
// empty password matches. A malformed text matches nothing. Constant-time compare.
bool verifyPasswordHash(const QString& password, const QString& stored);
// Whether the text has the form of a stored hash (older files hold the password itself).
bool isPasswordHash(const QString& text);
