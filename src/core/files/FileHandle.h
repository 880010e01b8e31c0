#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// One open file of the file layer. Every failure is shown where it happens
// (callers do not report again) and answered with a negative result.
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
    friend int fileCreate(FileHandle&, const QString&, bool, uint32_t, uint32_t);
    friend int fileOpen(FileHandle&, const QString&, bool);
    friend int fileRead(FileHandle&, void*, int64_t);
    friend int fileReadData(FileHandle&, int64_t, QByteArray&);
    friend int fileWrite(FileHandle&, const void*, int64_t);
    friend int fileClose(FileHandle&);
    friend void fileDiscard(FileHandle&);
    friend int64_t fileBytesLeft(const FileHandle&);
};

// Starts a new file at path with the given type and creator codes: 0, or -1
// (shown) when its folder is missing or not writable or a folder is in the way.
int fileCreate(FileHandle& rec, const QString& path, bool backup, uint32_t creator, uint32_t type);
// Opens for reading, or with append for writing at the end: 0; -3 when the
// file's attributes cannot be read; -1 when it cannot be opened (both shown).
int fileOpen(FileHandle& rec, const QString& path, bool append);
// Reads n bytes; whatever arrived is in the buffer. When fewer arrived the
// record is closed and -1 returned; shown unless g.quietRead is set. A closed
// record fails every read the same way.
int fileRead(FileHandle& rec, void* buffer, int64_t n);
// As fileRead into data, but checks n against the bytes left before memory is taken.
int fileReadData(FileHandle& rec, int64_t n, QByteArray& data);
// Appends n bytes: 0, or -1.
int fileWrite(FileHandle& rec, const void* bytes, int64_t n);
// Closes the record; a created file is written now: 0, or -1 (shown) when that
// fails, the previous file then being untouched.
int fileClose(FileHandle& rec);
// Closes the record without writing a created file.
void fileDiscard(FileHandle& rec);
// Bytes between the read position and the end; -1 when not open for reading.
int64_t fileBytesLeft(const FileHandle& rec);
