/*
 * Turns a password into a salted hash text and checks passwords against such a text.
 * makePasswordHash and verifyPasswordHash both derive the hash through pbkdf2Sha256; verification
 * takes salt and iteration count from the stored text, so texts made with another count still
 * match. parse decides what counts as a hash text, for verification and for isPasswordHash alike.
 */
#include "core/crypto/PasswordHash.h"

#include "core/crypto/Crypt.h"

#include <QRandomGenerator>
#include <QStringList>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>

namespace {

const QString prefix = QStringLiteral("pbkdf2-sha256");
constexpr int saltLength = 16;
constexpr int hashLength = 32;
// Bounds for texts read from files: a crafted count must not stall the program.
constexpr uint32_t maxIterations = 10'000'000;

struct Parsed {
    uint32_t iterations = 0;
    QByteArray salt, hash;
};

// Fills p only after every check has passed. The Base64 alphabet has no "$", so a well-formed text
// splits into exactly four parts.
bool parse(const QString& text, Parsed& p)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != prefix) return false;
    bool ok = false;
    const qulonglong it = parts[1].toULongLong(&ok);
    if (!ok || it == 0 || it > maxIterations) return false;
    // Aborting on errors makes a stray character reject the text; the default decoding would skip
    // it.
    auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The salt may be 8 to 64 bytes long, not just the 16 written here. The hash must have exactly
    // 32, because the comparison later reads that many bytes.
    if (!salt || !hash || salt.decoded.size() < 8 || salt.decoded.size() > 64 || hash.decoded.size() != hashLength) return false;
    p.iterations = uint32_t(it);
    p.salt = salt.decoded;
    p.hash = hash.decoded;
    return true;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, uint32_t iterations, int length)
{
    QByteArray out(length, '\0');
    pbkdf2_hmac_sha256(size_t(password.size()), reinterpret_cast<const uint8_t*>(password.constData()),
                       iterations, size_t(salt.size()), reinterpret_cast<const uint8_t*>(salt.constData()),
                       size_t(length), reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

QString makePasswordHash(const QString& password, uint32_t iterations)
{
    if (password.isEmpty()) return QString();
    QByteArray salt(saltLength, '\0');
    // fillRange counts 32-bit words, so 16 bytes of salt are 4 words; saltLength has to stay a
    // multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), saltLength / 4);
    QByteArray pw = password.toUtf8();
    const QByteArray hash = pbkdf2Sha256(pw, salt, iterations, hashLength);
    secureWipe(pw);
    return prefix + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool verifyPasswordHash(const QString& password, const QString& stored)
{
    // No stored text means no password is set.
    if (stored.isEmpty()) return password.isEmpty();
    Parsed p;
    if (!parse(stored, p)) return false;
    QByteArray pw = password.toUtf8();
    QByteArray hash = pbkdf2Sha256(pw, p.salt, p.iterations, hashLength);
    secureWipe(pw);
    // memeql_sec takes the same time wherever the bytes differ, which memcmp does not promise.
    const bool same = memeql_sec(hash.constData(), p.hash.constData(), size_t(hashLength)) != 0;
    secureWipe(hash);
    return same;
}

bool isPasswordHash(const QString& text)
{
    Parsed p;
    return parse(text, p);
}
