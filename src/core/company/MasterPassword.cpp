/*
 * Checks typed passwords against the entry in secData, either a hash or old clear text. Success
 * sets tavo.pwUnlocked, which lets later calls without force pass unasked.
 */
#include "core/company/MasterPassword.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/settings/SecData.h"
#include "core/crypto/PasswordHash.h"
#include "core/messages/MessageBoxes.h"
#include "core/units/Clock.h"
#include "platform/Prompter.h"

QString storedMasterPassword(const QString& plain)
{
    return plain.isEmpty() ? QString() : makePasswordHash(plain);
}

bool masterPasswordMatches(const QString& typed, const QString& stored)
{
    if (isPasswordHash(stored)) return verifyPasswordHash(typed, stored);
    // An empty entry matches nothing, not even an empty text.
    return !stored.isEmpty() && typed == stored;
}

bool checkPassword(bool force)
{
    if (tavo.pwUnlocked && !force) return true;
    QString stored = dicString(secData, KEY("MasterPW"));
    // Without a master password access is granted, even with force.
    if (stored.isEmpty()) return true;
    std::optional<QString> typed = prompter().password(g.progName, QStringLiteral("Passwort eingeben"));
    // Waiting at the prompt counts as activity, also when it was cancelled.
    g.lastActivity_ms = msClock();
    if (!typed) return false;
    if (masterPasswordMatches(*typed, stored)) {
        tavo.pwUnlocked = 1;
        tavo.pwUnlockTime_ms = msClock();
        return true;
    }
    errBox(QStringLiteral("Das Passwort war falsch"));
    return false;
}
