#pragma once
#include "core/files/IoResult.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// Writes a whole file so that no failure and no kill ever loses the previous
// one: the data go to a temporary file in the same folder, are flushed to disk
// and renamed over the old file. With keepOld the current file first gets a
// second, temporary name (a hard link, or a flushed copy where the file system
// has none), which is then renamed over "<name>.old": once there is an ".old",
// there is one at every moment. On failure the previous file is untouched and
// the result says why, in German ("Kein Speicherplatz auf dem Datenträger").
IoResult writeFileAtomically(const QString& path, const QByteArray& data, bool keepOld);

// The temporary file of a write whose bytes are handed over as they are made:
// appended front to back; a place already written may be written again (a
// head filled in last). The first failure is kept and ends the write.
class AtomicWriteSink {
public:
    explicit AtomicWriteSink(int fd) : fd_(fd) {}
    bool write(const void* p, size_t n);
    bool writeAt(uint64_t offset, const void* p, size_t n);
    uint64_t size() const { return size_; }
    // Lets the system start writing what was appended to disk, without
    // waiting, so that the flush at the end has little left to do.
    void startWriteback();
    int error() const { return error_; }

private:
    int fd_;
    uint64_t size_ = 0;
    uint64_t writebackFrom_ = 0;
    int error_ = 0;
};

// The same steps, with the data written by produce. A failure produce answers
// ends the write without a message of its own; the previous file stays.
using AtomicWriteProducer = std::function<IoResult(AtomicWriteSink& sink)>;
IoResult writeFileAtomically(const QString& path, const AtomicWriteProducer& produce, bool keepOld);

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
