/*
 * Picks the key for sync data: the company's setting when it passes the checks, otherwise the
 * installation's key. The built-in key test and the menu note ask companySyncKey again at each
 * call.
 */
#include "sync/site/SyncKey.h"

#include "core/crypto/InstallationKeys.h"
#include "core/settings/SecData.h"

namespace {
bool usable(const QByteArray& key)
{
    if (key.size() != 8) return false;
    for (char c : key)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}
} // namespace

QByteArray companySyncKey()
{
    const Value* v = secData.find(KEY("SyncKey"));
    if (v && v->isText()) {
        const QString text = v->toText();
        const QByteArray key = text.toLatin1();
        // toLatin1 may turn characters outside Latin-1 into question marks, so "abc€defg" could
        // pass as "abc?defg"; comparing with the text rejects it.
        if (usable(key) && QString::fromLatin1(key) == text) return key;
    }
    return installationKeys().syncKey;
}

QByteArray syncIv() { return installationKeys().ivText(); }

bool builtInSyncKeyInUse() { return companySyncKey() == defaultInstallationKeys().syncKey; }

QString syncKeyNote()
{
    return builtInSyncKeyInUse()
               ? QStringLiteral("Achtung: eingebauter Sync-Schlüssel in Gebrauch – jeder mit diesem Programm kann die "
                                "Daten im Netzwerk lesen")
               : QString();
}
