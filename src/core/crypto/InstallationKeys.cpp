/*
 * Turns four text settings into checked binary keys and keeps one shared copy of them. Each
 * setting passes through take(), which asks the lookup, parses the answer and falls back to the
 * built-in text, run through the same parser. The shared copy is filled on first use and replaced
 * or cleared under the same mutex. An editor key is built separately by laying a password over the
 * filler.
 */
#include "core/crypto/InstallationKeys.h"

#include "core/crypto/Crypt.h"
#include "core/messages/Protocol.h"
#include "core/settings/Installation.h"
#include "core/text/Format.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

// Built-in values; installations that share data must keep them or change them together.
const char defaultDataKey[] = "14d3431f0b156adca29888ed0067661a";
const char defaultIvBlock[] = "4858406d49417848" "00" "cac12777728d37";  // 8 characters, zero, 7 bytes
const char defaultSyncKey[] = "R8vN2pXq";
const char defaultFiller[] = "V=HS5PHTtT9eDZ2q5=7nfc&%?iCV3";
// The sizes include the terminating zero: 33 means 32 hex digits. take() dereferences the parsed
// default unchecked, so a default of the wrong length must not compile.
static_assert(sizeof defaultDataKey == 33 && sizeof defaultIvBlock == 33);
static_assert(sizeof defaultSyncKey == 9 && sizeof defaultFiller == 30);

// Space and everything outside ASCII fail, whether char is signed or not. An empty array passes,
// so callers check the length themselves.
bool printable(const QByteArray& b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

std::optional<QByteArray> hexBytes(const QString& text, qsizetype n)
{
    const QByteArray t = text.trimmed().toLatin1();
    if (t.size() != 2 * n) return std::nullopt;
    // fromHex() skips characters that are not hex digits, which would yield a shorter key instead
    // of an error.
    for (char c : t)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return QByteArray::fromHex(t);
}

std::optional<QByteArray> dataKeyFrom(const QString& s) { return hexBytes(s, 16); }

std::optional<QByteArray> ivBlockFrom(const QString& s)
{
    auto b = hexBytes(s, 16);
    if (!b || !printable(b->left(8)) || b->at(8) != 0) return std::nullopt;
    return b;
}

std::optional<QByteArray> syncKeyFrom(const QString& s)
{
    const QByteArray b = s.toLatin1();
    // Characters beyond Latin-1 may turn into a printable '?', so the text is converted back and
    // compared. Nothing is trimmed here: a surrounding space makes the setting invalid.
    if (b.size() != 8 || !printable(b) || QString::fromLatin1(b) != s) return std::nullopt;
    return b;
}

std::optional<QByteArray> fillerFrom(const QString& s)
{
    QByteArray b = s.toLatin1();
    if (b.size() != 29 || !printable(b) || QString::fromLatin1(b) != s) return std::nullopt;
    b.append(3, '\0');
    return b;
}

QByteArray take(const InstallationLookup& lookup, const char* key, const char* def,
                std::optional<QByteArray> (*parse)(const QString&))
{
    const QString k = QString::fromLatin1(key);
    const QString d = QString::fromLatin1(def);
    if (auto v = parse(lookup(k, d))) return *v;
    logError(fmt(QStringLiteral("Installation: Einstellung %@ ist ungültig, der Standardwert gilt"), k));
    return *parse(d);
}

std::optional<InstallationKeys>& current()
{
    static std::optional<InstallationKeys> keys;
    return keys;
}

// The files of a company are read on threads of their own, and the first of
// them may be the first to ask: one reads the keys, the others wait for them.
std::mutex& currentMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

InstallationKeys readInstallationKeys(const InstallationLookup& lookup)
{
    InstallationKeys k;
    k.dataKey = take(lookup, "DataKey", defaultDataKey, dataKeyFrom);
    k.ivBlock = take(lookup, "IVBlock", defaultIvBlock, ivBlockFrom);
    k.syncKey = take(lookup, "SyncKey", defaultSyncKey, syncKeyFrom);
    k.editorKeyFiller = take(lookup, "EditorKeyFiller", defaultFiller, fillerFrom);
    return k;
}

InstallationKeys defaultInstallationKeys()
{
    return readInstallationKeys([](const QString&, const QString& def) { return def; });
}

const InstallationKeys& installationKeys()
{
    std::lock_guard lock(currentMutex());
    auto& k = current();
    // The mutex is held during the read and is not recursive, so the lookup must not call
    // installationKeys() itself.
    if (!k) k = readInstallationKeys([](const QString& key, const QString& def) { return installation::value(key, def); });
    return *k;
}

void setInstallationKeys(const InstallationKeys* keys)
{
    std::lock_guard lock(currentMutex());
    if (keys)
        current() = *keys;
    else
        current().reset();
}

QByteArray editorKey(const QString& password, const InstallationKeys& keys)
{
    QByteArray key = keys.editorKeyFiller;
    key.resize(32, '\0');
    QByteArray pw = password.toUtf8();
    // At most 31 bytes, so that the zero at index n still fits into 32. The password "abc" fills
    // bytes 0 to 2, byte 3 becomes zero, and the filler remains from byte 4.
    const qsizetype n = std::min<qsizetype>(pw.size(), 31);
    std::memcpy(key.data(), pw.constData(), size_t(n));
    key[n] = '\0';
    secureWipe(pw);
    return key;
}
