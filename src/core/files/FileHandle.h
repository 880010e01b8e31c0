#pragma once
#include "core/files/IoResult.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// One open file of the file layer. Every failure is answered with a result
// that carries its message; the caller shows it (showResult) when it is done.
//
// A file made by fileCreate is written whole on fileClose: the bytes go to a
// temporary file in the same folder that is flushed and renamed over the old
// file (with the backup flag the old file is kept as "<name>.old" first).
// Until then the previous file stays as it was; a writer that fails calls
// fileDiscard and the previous file is left in place.
class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle();  // an unfinished created file is discarded, never written
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const { return mode_ != Mode::Closed; }
    const QString& path() const { return path_; }

private:
    enum class Mode { Closed, Read, Append, Create };
    Mode mode_ = Mode::Closed;
    QString path_;
    QString lastPath_;  // for the messages of reads after a close
    int fd_ = -1;
    QByteArray pending_;
    bool backup_ = false;
    uint32_t creator_ = 0, type_ = 0;

    void release();
    friend IoResult fileCreate(FileHandle&, const QString&, bool, uint32_t, uint32_t);
    friend IoResult fileOpen(FileHandle&, const QString&, bool);
    friend IoResult fileRead(FileHandle&, void*, int64_t);
    friend IoResult fileReadData(FileHandle&, int64_t, QByteArray&);
    friend IoResult fileWrite(FileHandle&, const void*, int64_t);
    friend IoResult fileClose(FileHandle&);
    friend void fileDiscard(FileHandle&);
    friend int64_t fileBytesLeft(const FileHandle&);
};

// Starts a new file at path with the given type and creator codes; fails (-1)
// when its folder is missing or not writable or a folder is in the way.
IoResult fileCreate(FileHandle& rec, const QString& path, bool backup, uint32_t creator, uint32_t type);
// Opens for reading, or with append for writing at the end. Fails with -3 when
// the file's attributes cannot be read, with -1 when it cannot be opened.
IoResult fileOpen(FileHandle& rec, const QString& path, bool append);
// Reads n bytes; whatever arrived is in the buffer. When fewer arrived the
// record is closed and the read fails ("can't be read"; a reader for which the
// end of the file is no error leaves that message unshown). A closed record
// fails every read the same way.
IoResult fileRead(FileHandle& rec, void* buffer, int64_t n);
// As fileRead into data, but checks n against the bytes left before memory is taken.
IoResult fileReadData(FileHandle& rec, int64_t n, QByteArray& data);
// Appends n bytes.
IoResult fileWrite(FileHandle& rec, const void* bytes, int64_t n);
// Closes the record; a created file is written now, and when that fails the
// previous file is untouched and the result says why.
IoResult fileClose(FileHandle& rec);
// Closes the record without writing a created file.
void fileDiscard(FileHandle& rec);
// Bytes between the read position and the end; -1 when not open for reading.
int64_t fileBytesLeft(const FileHandle& rec);
