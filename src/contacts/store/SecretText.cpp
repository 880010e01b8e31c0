#include "contacts/store/SecretText.h"

#include "core/access/RecordAccess.h"
#include "core/archive/Archive.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/crypto/Md5.h"

namespace {
const QString wrongPassword = QStringLiteral("Das Passwort ist falsch oder der geschützte Text ist beschädigt. Der Text bleibt unverändert.");

QByteArray ivOf(const InstallationKeys& keys) { return keys.ivBlock; }
} // namespace

bool hasProtectedSecretText(const Dict& person)
{
    const Value* v = person.find(KEY("SecretTextCrypt"));
    return v && v->isData() && !v->toData().isEmpty();
}

std::optional<RichText> readSecretText(const Dict& person, const QString& password, QString* message)
{
    if (!hasProtectedSecretText(person)) return dicAttributedString(person, KEY("SecretText"));
    const InstallationKeys& keys = installationKeys();
    QByteArray key = editorKey(password, keys);
    CryptResult plain = cryptData(person.find(KEY("SecretTextCrypt"))->toData(), false, key, ivOf(keys), CRYPT_AES);
    secureWipe(key);
    const auto fail = [message]() -> std::optional<RichText> {
        if (message) *message = wrongPassword;
        return std::nullopt;
    };
    if (!plain.ok() || plain.data.size() < 16) return fail();
    const QByteArray archive = plain.data.mid(16);
    const bool digestOk = md5Bytes(md5OfData(archive)) == plain.data.left(16);
    secureWipe(plain.data);
    if (!digestOk) return fail();
    const Value v = unarchiveObject(archive);
    if (!v.isRichText()) return fail();
    return v.toRichText();
}

bool writeSecretText(Dict& person, const RichText& text, const QString& password)
{
    if (text.isEmpty()) {
        person.remove(KEY("SecretText"));
        person.remove(KEY("SecretTextCrypt"));
        return true;
    }
    if (password.isEmpty()) {
        person.set(KEY("SecretText"), Value(text));
        person.remove(KEY("SecretTextCrypt"));
        return true;
    }
    const QByteArray archive = archiveObject(Value(text));
    if (archive.isEmpty()) return false;
    const InstallationKeys& keys = installationKeys();
    QByteArray key = editorKey(password, keys);
    QByteArray plain = md5Bytes(md5OfData(archive)) + archive;
    const CryptResult sealed = cryptData(plain, true, key, ivOf(keys), CRYPT_AES);
    secureWipe(key);
    secureWipe(plain);
    if (!sealed.ok()) return false;
    person.set(KEY("SecretTextCrypt"), Value(sealed.data));
    person.remove(KEY("SecretText"));
    return true;
}
