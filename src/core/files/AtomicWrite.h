#pragma once
#include "core/files/IoResult.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Writes a whole file so that no failure and no kill ever loses the previous
// one: the data go to a temporary file in the same folder, are flushed to disk
// and renamed over the old file. With keepOld the current file first gets a
// second, temporary name (a hard link, or a flushed copy where the file system
// has none), which is then renamed over "<name>.old": once there is an ".old",
// there is one at every moment. On failure the previous file is untouched and
// the result says why, in German ("Kein Speicherplatz auf dem Datenträger").
IoResult writeFileAtomically(const QString& path, const QByteArray& data, bool keepOld);

// The steps of a write, in order.
enum class AtomicWriteStep {
    TempCreated,   // the temporary file exists, empty
    TempWritten,   // the data are in it, not yet flushed
    TempSynced,    // flushed and closed
    Linking,       // about to give the current file its second name; an answer stands for link()'s error
    OldNamed,      // the current file has its second name (link or copy)
    OldReplaced,   // that name has replaced "<name>.old"
    Renamed,       // the new file has replaced the old one
    FolderSynced,  // the folder is flushed: done
};

// Test hook, called at each step of every write with the file's path. Up to
// OldReplaced a non-zero answer is taken as the system error of that step
// (ENOSPC: a full disk); a hook may also end the process there, as a kill
// would. Null removes it.
using AtomicWriteHook = std::function<int(const QString& path, AtomicWriteStep step)>;
void setAtomicWriteHookForTest(AtomicWriteHook hook);
// Makes the next writes fail after the temporary file was written (EIO).
void setAtomicWriteFailureForTest(bool fail);
