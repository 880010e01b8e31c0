/*
 * Reads and writes a person's secret text, either plain or sealed under a password. Both
 * directions rely on the byte layout fixed by the constants here and get their key from sealKey,
 * so a change to one side has to be matched on the other. Non-empty sealed data takes precedence
 * over the plain text when reading, and only writing alters the record.
 */
#include "contacts/store/SecretText.h"

#include "core/access/RecordAccess.h"
#include "core/archive/Archive.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/Md5.h"
#include "core/crypto/PasswordHash.h"

#include <QRandomGenerator>
#include <QtEndian>

namespace {
const QString wrongPassword = QStringLiteral("Das Passwort ist falsch oder der geschützte Text ist beschädigt. Der Text bleibt unverändert.");

const QByteArray magic = QByteArrayLiteral("TST1");
constexpr int saltLength = 16;
constexpr int ivLength = 16;
constexpr int keyLength = 16;
constexpr int headerLength = 4 + 4 + saltLength + ivLength;
constexpr uint32_t sealIterations = passwordHashIterations;
// A crafted count read from a record must not stall the program.
constexpr uint32_t maxIterations = 10'000'000;

QByteArray randomBytes(int n)
{
    // fillRange writes whole 32-bit words, so n has to be a multiple of 4: with 18, only 16 bytes
    // would be random and the last two would stay zero.
    QByteArray b(n, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
    return b;
}

QByteArray sealKey(const QString& password, const QByteArray& salt, uint32_t iterations)
{
    QByteArray pw = password.toUtf8();
    QByteArray key = pbkdf2Sha256(pw, salt, iterations, keyLength);
    secureWipe(pw);
    return key;
}
} // namespace

bool hasProtectedSecretText(const Dict& person)
{
    const Value* v = person.find(KEY("SecretTextCrypt"));
    return v && v->isData() && !v->toData().isEmpty();
}

std::optional<RichText> readSecretText(const Dict& person, const QString& password, QString* message)
{
    if (!hasProtectedSecretText(person)) return dicAttributedString(person, KEY("SecretText"));
    const auto fail = [message]() -> std::optional<RichText> {
        if (message) *message = wrongPassword;
        return std::nullopt;
    };
    const QByteArray sealed = person.find(KEY("SecretTextCrypt"))->toData();
    if (sealed.size() <= headerLength || !sealed.startsWith(magic)) return fail();
    const uint32_t iterations = qFromBigEndian<quint32>(sealed.constData() + 4);
    // The count comes from the record and not from sealIterations, so a text sealed with a
    // different count still opens if it lies between 1 and 10,000,000.
    if (iterations == 0 || iterations > maxIterations) return fail();
    // Magic and count fill bytes 0 to 7, so the salt starts at 8, the IV at 24 and the ciphertext
    // at 40, which is headerLength.
    const QByteArray salt = sealed.mid(8, saltLength);
    const QByteArray iv = sealed.mid(8 + saltLength, ivLength);

    QByteArray key = sealKey(password, salt, iterations);
    CryptResult plain = cryptData(sealed.mid(headerLength), false, key, iv, CRYPT_AES);
    secureWipe(key);
    if (!plain.ok() || plain.data.size() < 16) return fail();
    // The digest is the first 16 bytes; mid copies the rest, so the archive outlives the wipe of
    // plain.data below.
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
    // The record is not touched until archiving and encryption have both succeeded, so an early
    // return leaves the previous text in place.
    const QByteArray archive = archiveObject(Value(text));
    if (archive.isEmpty()) return false;
    // Salt and IV are drawn anew for each write, so the same text and password do not give the
    // same bytes twice.
    const QByteArray salt = randomBytes(saltLength);
    const QByteArray iv = randomBytes(ivLength);
    QByteArray key = sealKey(password, salt, sealIterations);
    QByteArray plain = md5Bytes(md5OfData(archive)) + archive;
    const CryptResult encrypted = cryptData(plain, true, key, iv, CRYPT_AES);
    secureWipe(key);
    secureWipe(plain);
    if (!encrypted.ok()) return false;

    QByteArray sealed = magic;
    char count[4];
    qToBigEndian<quint32>(sealIterations, count);
    sealed.append(count, 4).append(salt).append(iv).append(encrypted.data);
    person.set(KEY("SecretTextCrypt"), Value(sealed));
    person.remove(KEY("SecretText"));
    return true;
}
