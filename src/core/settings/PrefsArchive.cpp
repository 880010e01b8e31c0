/*
 * Turns the bytes of a settings file into a settings and a security dictionary, and the security
 * dictionary back into its encrypted entry. Reading runs from file to bytes to archive to version
 * check, with the security entry decrypted last. A step that fails gives Damaged with a reason,
 * while an absent file stays Missing. Both directions use the same installation keys and hash a
 * master password held in the clear.
 */
#include "core/settings/PrefsArchive.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/archive/Archive.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/crypto/PasswordHash.h"
#include "core/settings/SecData.h"

#include <QFile>

namespace {
PrefsContents damaged(const QString& why)
{
    PrefsContents c;
    c.status = PrefsContents::Damaged;
    c.why = why;
    return c;
}
} // namespace

void hashMasterPassword(Dict& sec)
{
    QString pw = dicString(sec, KEY("MasterPW"));
    // An empty password stays empty, as its hash would look like a set one. A hash is skipped, so
    // repeated calls do not hash it again.
    if (!pw.isEmpty() && !isPasswordHash(pw)) dicSetString(sec, KEY("MasterPW"), makePasswordHash(pw));
}

QByteArray encodeSecData(const Dict& sec, IoResult& result)
{
    // The deep copy keeps the hashing below out of the caller's dictionary.
    Dict copy = sec.deepCopy();
    hashMasterPassword(copy);
    QByteArray plain = archiveObject(Value(copy));
    if (plain.isEmpty()) {
        result.fail(QStringLiteral("Die Sicherheits-Einstellungen können nicht archiviert werden."));
        return QByteArray();
    }
    const InstallationKeys& keys = installationKeys();
    CryptAllResult sealed = cryptAll(plain, true, keys.dataKey, keys.ivBlock, CRYPT_AES);
    // Wiped before the result is looked at, so the plain bytes also go when encryption failed.
    secureWipe(plain);
    result.add(sealed.result);
    return sealed.data ? *sealed.data : QByteArray();
}

PrefsContents decodePrefsContents(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return damaged(QStringLiteral("die Datei ist leer"));
    QString error;
    Value root = unarchiveObject(bytes, &error);
    if (!root.isDict()) return damaged(error.isEmpty() ? QStringLiteral("kein Einstellungs-Archiv") : error);

    PrefsContents c;
    c.prefs = root.toDict();
    c.version = dicLong(c.prefs, KEY("ProgVersion"));
    // Returns before the security entry is touched, so secData stays empty. An equal version is
    // read on.
    if (c.version > g.dataVersion) {
        c.status = PrefsContents::Newer;
        return c;
    }
    const Value* entry = c.prefs.find(KEY("SecData"));
    if (!entry) {
        c.secData = defaultSecData();
    } else {
        if (!entry->isData()) return damaged(QStringLiteral("der Sicherheits-Eintrag ist beschädigt"));
        const InstallationKeys& keys = installationKeys();
        CryptResult plain = cryptData(entry->toData(), false, keys.dataKey, keys.ivBlock, CRYPT_AES);
        // Without its security entry the company would start without its password: refuse instead.
        if (!plain.ok()) return damaged(QStringLiteral("der Sicherheits-Eintrag kann nicht entschlüsselt werden"));
        Value sec = unarchiveObject(plain.data);
        secureWipe(plain.data);
        if (!sec.isDict()) return damaged(QStringLiteral("der Sicherheits-Eintrag ist beschädigt"));
        c.secData = sec.toDict();
        hashMasterPassword(c.secData);
    }
    c.status = PrefsContents::Read;
    return c;
}

PrefsContents readPrefsContents(const QString& path)
{
    QFile f(path);
    // The default status is Missing, which loadPrefs takes as a new company and not as damage.
    if (!f.exists()) return PrefsContents();
    if (!f.open(QIODevice::ReadOnly)) return damaged(f.errorString());
    if (f.size() > maxPrefsFileBytes) return damaged(QStringLiteral("die Datei ist zu groß"));
    QByteArray bytes = f.readAll();
    // readAll gives whatever bytes it got, so a read that broke off shows only in the file's error
    // state.
    if (f.error() != QFileDevice::NoError) return damaged(f.errorString());
    return decodePrefsContents(bytes);
}
