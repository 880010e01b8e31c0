/*
 * Keeps one password per service and account in the keychain and reads it back. Storing is a
 * delete followed by a write, and the UTF-8 copy handed to the keychain is wiped right after the
 * write. Errors end in the log, and callers see only false or an empty text.
 */
#include "core/crypto/KeychainPassword.h"

#include "core/crypto/Crypt.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "platform/Keychain.h"

bool setKeychainPassword(const QString& password, const QString& service, const QString& account)
{
    if (service.isEmpty() || account.isEmpty()) return false;
    Keychain& kc = keychain();
    const Keychain::Result del = kc.deleteSecret(service, account);
    // NotFound is no error: there was nothing to remove. After other errors the write is still
    // tried; only Unavailable ends the call here.
    if (!del.ok() && del.status != Keychain::Status::NotFound) {
        logError(fmt(QStringLiteral("dial: Schlüsselbund Fehler: %ld (%@) kcRef=%ld"), del.code, del.message, 0));
        if (del.status == Keychain::Status::Unavailable) return false;
    }
    // An empty password asks for removal only, so the outcome of the delete is the answer.
    if (password.isEmpty()) return del.ok() || del.status == Keychain::Status::NotFound;
    QByteArray secret = password.toUtf8();
    const Keychain::Result add = kc.writeSecret(service, account, secret);
    secureWipe(secret);
    if (!add.ok()) {
        logError(fmt(QStringLiteral("dial: Schlüsselbund Fehler: %ld (%@) kcRef=%ld"), add.code, add.message, 0));
        return false;
    }
    return true;
}

QString getKeychainPassword(const QString& service, const QString& account, bool* available)
{
    if (available) *available = false;
    if (service.isEmpty() || account.isEmpty()) return QString();
    QByteArray secret;
    const Keychain::Result r = keychain().readSecret(service, account, secret);
    // NotFound counts as available: the keychain did answer, which lets a caller tell "none kept"
    // from "could not be asked".
    if (available) *available = r.ok() || r.status == Keychain::Status::NotFound;
    if (!r.ok()) {
        if (r.status != Keychain::Status::NotFound)
            logError(fmt(QStringLiteral("getKeychainPassword: Schlüsselbund Fehler: %ld (%@)"), r.code, r.message));
        return QString();
    }
    QString pw = QString::fromUtf8(secret);
    secureWipe(secret);
    return pw;
}
