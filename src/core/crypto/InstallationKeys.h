#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// The keys every installation that shares files or talks to the same peers
// must hold alike. They are settings of the installation ("Installation.ini",
// see core/settings/Installation.h) with the built-in values as defaults:
//   DataKey          32 hex digits  (16 bytes)
//   IVBlock          32 hex digits  (16 bytes: 8 printable characters, a zero byte, 7 bytes)
//   SyncKey          8 printable characters
//   EditorKeyFiller  29 printable characters
// A malformed setting is reported (never its value) and the default used.
// Never log or show these values.
struct InstallationKeys {
    QByteArray dataKey;          // AES-128 key of the security entry; its first 8 bytes are the DES key of data-file blocks
    QByteArray ivBlock;          // the CBC IV of every call but the data-file blocks (DES reads 8 bytes, AES 16)
    QByteArray syncKey;          // DES key of the synchronisation payload
    QByteArray editorKeyFiller;  // 32 bytes: 29 printable characters and 3 zero bytes

    QByteArray ivText() const { return ivBlock.left(8); }
    QByteArray dataDesKey() const { return dataKey.left(8); }
};

using InstallationLookup = std::function<QString(const QString& key, const QString& def)>;

// Reads and checks the keys through a lookup (the installation file's by default).
InstallationKeys readInstallationKeys(const InstallationLookup& lookup);
InstallationKeys defaultInstallationKeys();

// The keys in force: read once from the installation file.
const InstallationKeys& installationKeys();
// Tests: installs keys (nullptr reads the installation file again on next use).
void setInstallationKeys(const InstallationKeys* keys);

// The 32-byte key of a password-protected editor text: the key filler with the
// password's UTF-8 bytes (at most 31) and one zero byte copied over its start.
// The caller wipes it after use (secureWipe).
QByteArray editorKey(const QString& password, const InstallationKeys& keys = installationKeys());
