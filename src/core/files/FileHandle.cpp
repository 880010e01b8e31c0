/*
 * Reads, appends to or creates a file through one handle whose mode decides what a call may do.
 * Reading and appending work on an open descriptor. Creating collects the bytes in pending_ and
 * writes nothing until fileClose hands them to writeFileAtomically, so a handle discarded or
 * destroyed before that leaves the target as it was. fileCreate or fileOpen comes first and
 * releases whatever the handle held before. A short read closes the handle, while a failed
 * fileWrite leaves it open.
 */
#include "core/files/FileHandle.h"

#include "core/files/AtomicWrite.h"
#include "core/files/FileInfo.h"
#include "core/files/FileMessages.h"
#include "core/text/DisplayPath.h"
#include "core/files/HfsCodes.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

IoResult cantBeCreated(const QString& path, int err)
{
    return IoResult::failure(fmt(loc(QStringLiteral("\"%@\"||can't be created (%ld)")), displayPath(path), err));
}

IoResult cantBeRead(const QString& path)
{
    return IoResult::failure(fmt(loc(QStringLiteral("\"%@\"||can't be read")), displayPath(path)));
}

} // namespace

FileHandle::~FileHandle() { release(); }

// Brings the handle to Closed from any mode and may be called repeatedly. The path moves to
// lastPath_ only if there is one, so a second call does not lose the name that a later fileRead
// puts in its message.
void FileHandle::release()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.isEmpty()) lastPath_ = path_;
    path_.clear();
    pending_ = QByteArray();
    mode_ = Mode::Closed;
}

// Creates nothing on disk. It tests early whether the folder exists and is writable and whether
// the path is a folder itself, then remembers the settings for fileClose. On failure the handle
// stays closed.
IoResult fileCreate(FileHandle& rec, const QString& path, bool backup, uint32_t creator, uint32_t type)
{
    rec.release();
    const QFileInfo fi(path);
    struct stat st;
    int err = 0;
    if (path.isEmpty())
        err = ENOENT;
    else if (::stat(QFile::encodeName(fi.absolutePath()).constData(), &st) != 0)
        err = errno;
    else if (!S_ISDIR(st.st_mode))
        err = ENOTDIR;
    else if (::access(QFile::encodeName(fi.absolutePath()).constData(), W_OK) != 0)
        err = errno;
    else if (fi.isDir())
        err = EISDIR;
    if (err) return cantBeCreated(path, err);
    rec.mode_ = FileHandle::Mode::Create;
    rec.path_ = path;
    rec.backup_ = backup;
    rec.creator_ = creator;
    rec.type_ = type;
    return IoResult();
}

IoResult fileOpen(FileHandle& rec, const QString& path, bool append)
{
    rec.release();
    rec.path_ = path;
    IoResult result;
    // A negative size means failure, and the reason fileSize left in result is passed on.
    if (fileSize(path, &result) < 0) {
        rec.release();
        return result;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    int fd = -1;
    // Folders are excluded explicitly, because open() for reading succeeds on them and only read()
    // would fail.
    if (::stat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        fd = ::open(native.constData(), append ? (O_WRONLY | O_APPEND | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC));
    if (fd < 0) {
        rec.release();
        return IoResult::failure(fmt(loc(QStringLiteral("\"%@\"||can't be opened")), displayPath(path)));
    }
    rec.fd_ = fd;
    rec.mode_ = append ? FileHandle::Mode::Append : FileHandle::Mode::Read;
    return IoResult();
}

// Answers -1 when the handle is not in read mode or the position or size cannot be determined. A
// file that has shrunk below the current position gives 0.
int64_t fileBytesLeft(const FileHandle& rec)
{
    if (rec.mode_ != FileHandle::Mode::Read) return -1;
    struct stat st;
    const off_t pos = ::lseek(rec.fd_, 0, SEEK_CUR);
    if (pos < 0 || ::fstat(rec.fd_, &st) != 0) return -1;
    return st.st_size > pos ? int64_t(st.st_size - pos) : 0;
}

// All or nothing: success means exactly n bytes. Fewer bytes, a read error or a handle not in read
// mode release the handle and fail; a negative n fails but leaves it open.
IoResult fileRead(FileHandle& rec, void* buffer, int64_t n)
{
    if (n < 0) return IoResult::failure(QString());
    int64_t got = 0;
    if (rec.mode_ == FileHandle::Mode::Read) {
        char* p = static_cast<char*>(buffer);
        while (got < n) {
            const ssize_t r = ::read(rec.fd_, p + got, size_t(n - got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += r;
        }
    }
    if (rec.mode_ == FileHandle::Mode::Read && got == n) return IoResult();
    // After an earlier failure path_ is already empty, so the message takes the name from
    // lastPath_.
    const QString path = rec.isOpen() ? rec.path_ : rec.lastPath_;
    rec.release();
    return cantBeRead(path);
}

IoResult fileReadData(FileHandle& rec, int64_t n, QByteArray& data)
{
    data.clear();
    if (n < 0) return IoResult::failure(QString());
    const int64_t left = fileBytesLeft(rec);
    // Comparing with the bytes left comes before the resize, so a wrong, huge n cannot make data
    // grow past the file. With n = 100 and 30 bytes left, data receives those 30 and the call
    // still fails.
    if (left < 0 || n > left) {
        // Not enough bytes: read what is there, then fail as a short read does.
        if (left > 0 && n > 0) {
            data.resize(qsizetype(left));
            IoResult r = fileRead(rec, data.data(), left);
            if (!r.ok()) {
                data.clear();
                return r;
            }
        }
        char probe;
        return fileRead(rec, &probe, 1);  // at the end: closes the record and fails
    }
    data.resize(qsizetype(n));
    IoResult r = fileRead(rec, data.data(), n);
    if (!r.ok()) data.clear();
    return r;
}

// In create mode the bytes only join pending_, so disk errors show up in fileClose. In append mode
// they go straight to the file, and a failure may leave part of them written.
IoResult fileWrite(FileHandle& rec, const void* bytes, int64_t n)
{
    const QString path = rec.path_;
    auto cantWrite = [&](int err) {
        return IoResult::failure(fmt(QStringLiteral("„%@“||kann nicht geschrieben werden:|%@."), displayPath(path),
                                     systemErrorText(err)));
    };
    if (n < 0) return cantWrite(EINVAL);
    if (rec.mode_ == FileHandle::Mode::Create) {
        // Running out of memory while collecting becomes an ordinary failure instead of an
        // exception.
        try {
            rec.pending_.append(static_cast<const char*>(bytes), qsizetype(n));
        } catch (const std::bad_alloc&) {
            return cantWrite(ENOMEM);
        }
        return IoResult();
    }
    if (rec.mode_ != FileHandle::Mode::Append) return cantWrite(EBADF);
    const char* p = static_cast<const char*>(bytes);
    while (n > 0) {
        const ssize_t w = ::write(rec.fd_, p, size_t(n));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return cantWrite(w < 0 ? errno : EIO);
        p += w;
        n -= w;
    }
    return IoResult();
}

// Closing can fail and its result matters: in create mode this is where the file gets written. The
// handle is released either way, so after a failure the collected bytes are gone and the call
// cannot simply be repeated.
IoResult fileClose(FileHandle& rec)
{
    if (rec.mode_ != FileHandle::Mode::Create) {
        const QString path = rec.path_;
        const bool ok = rec.fd_ < 0 || ::close(rec.fd_) == 0;
        // Read at once, because release() may change errno; it means something only when ok is
        // false.
        const int err = errno;
        // Keeps release() from closing the same descriptor number a second time.
        rec.fd_ = -1;
        rec.release();
        if (ok) return IoResult();
        return IoResult::failure(fmt(QStringLiteral("„%@“||kann nicht geschrieben werden:|%@."), displayPath(path),
                                     systemErrorText(err)));
    }
    // Copied because release() clears path_, while setHfsCodes needs it afterwards.
    const QString path = rec.path_;
    IoResult result = writeFileAtomically(path, rec.pending_, rec.backup_);
    const uint32_t creator = rec.creator_, type = rec.type_;
    rec.release();
    if (result.ok()) setHfsCodes(path, creator, type);  // where the file system keeps them
    return result;
}

// In create mode this drops the collected bytes without touching the target; appended bytes are
// already in the file and stay there.
void fileDiscard(FileHandle& rec) { rec.release(); }
