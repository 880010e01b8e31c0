#pragma once
#include <QByteArray>
#include <QString>

// The key of the sync payload: a setting of the company, kept in its
// encrypted security entry ("SyncKey" of the settings' secData: 8 printable
// characters), with the installation's sync key (by default the built-in one)
// in its place while the company has none. Never logged or shown.
QByteArray companySyncKey();
// The initialisation vector every machine uses alike (the installation's).
QByteArray syncIv();
// Whether the key in use is the built-in one, which every copy of the program
// knows: the network menu then says so.
bool builtInSyncKeyInUse();
// The network menu's note while the built-in key is in use; empty otherwise.
QString syncKeyNote();
