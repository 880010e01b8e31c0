#pragma once
#include "core/files/IoResult.h"
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>

// The settings file's contents: the keyed archive of the settings dictionary,
// with the security settings encrypted inside it under "SecData".
struct PrefsContents {
    enum Status { Read, Missing, Damaged, Newer };
    Status status = Missing;
    Dict prefs;
    Dict secData;
    int64_t version = 0;  // its "ProgVersion"
    QString why;          // for Damaged: what is wrong (never secret values)
};

// Reads a settings file. A newer file is not decoded further than its version;
// an entry "SecData" that cannot be decrypted or read makes the file damaged.
PrefsContents readPrefsContents(const QString& path);
PrefsContents decodePrefsContents(const QByteArray& bytes);

// The encrypted "SecData" entry for the security settings; empty when that
// failed, and result then says why. A master password held in the clear is
// stored as its hash.
QByteArray encodeSecData(const Dict& sec, IoResult& result);

// The master password only ever as its salted hash: a text in the clear (older
// files) is replaced by its hash.
void hashMasterPassword(Dict& sec);

// The largest settings file read.
constexpr qint64 maxPrefsFileBytes = 256 * 1024 * 1024;
