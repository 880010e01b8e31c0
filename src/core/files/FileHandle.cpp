#include "core/files/FileHandle.h"

#include "core/state/Globals.h"
#include "core/files/AtomicWrite.h"
#include "core/files/FileInfo.h"
#include "core/files/FileMessages.h"
#include "core/text/DisplayPath.h"
#include "core/files/HfsCodes.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void showCantBeCreated(const QString& path, int err)
{
    errBox(fmt(loc(QStringLiteral("\"%@\"||can't be created (%ld)")), displayPath(path), err));
}

void showCantBeRead(const QString& path)
{
    if (!g.quietRead) errBox(fmt(loc(QStringLiteral("\"%@\"||can't be read")), displayPath(path)));
}

} // namespace

FileHandle::~FileHandle() { release(); }

void FileHandle::release()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.isEmpty()) lastPath_ = path_;
    path_.clear();
    pending_ = QByteArray();
    mode_ = Mode::Closed;
}

int fileCreate(FileHandle& rec, const QString& path, bool backup, uint32_t creator, uint32_t type)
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
    if (err) {
        showCantBeCreated(path, err);
        return -1;
    }
    rec.mode_ = FileHandle::Mode::Create;
    rec.path_ = path;
    rec.backup_ = backup;
    rec.creator_ = creator;
    rec.type_ = type;
    return 0;
}

int fileOpen(FileHandle& rec, const QString& path, bool append)
{
    rec.release();
    rec.path_ = path;
    if (fileSize(path, true) < 0) {
        rec.release();
        return -3;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    int fd = -1;
    if (::stat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        fd = ::open(native.constData(), append ? (O_WRONLY | O_APPEND | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC));
    if (fd < 0) {
        errBox(fmt(loc(QStringLiteral("\"%@\"||can't be opened")), displayPath(path)));
        rec.release();
        return -1;
    }
    rec.fd_ = fd;
    rec.mode_ = append ? FileHandle::Mode::Append : FileHandle::Mode::Read;
    return 0;
}

int64_t fileBytesLeft(const FileHandle& rec)
{
    if (rec.mode_ != FileHandle::Mode::Read) return -1;
    struct stat st;
    const off_t pos = ::lseek(rec.fd_, 0, SEEK_CUR);
    if (pos < 0 || ::fstat(rec.fd_, &st) != 0) return -1;
    return st.st_size > pos ? int64_t(st.st_size - pos) : 0;
}

int fileRead(FileHandle& rec, void* buffer, int64_t n)
{
    if (n < 0) return -1;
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
    if (rec.mode_ == FileHandle::Mode::Read && got == n) return 0;
    const QString path = rec.isOpen() ? rec.path_ : rec.lastPath_;
    rec.release();
    showCantBeRead(path);
    return -1;
}

int fileReadData(FileHandle& rec, int64_t n, QByteArray& data)
{
    data.clear();
    if (n < 0) return -1;
    const int64_t left = fileBytesLeft(rec);
    if (left < 0 || n > left) {
        // Not enough bytes: read what is there, then fail as a short read does.
        if (left > 0 && n > 0) {
            data.resize(qsizetype(left));
            if (fileRead(rec, data.data(), left) != 0) {
                data.clear();
                return -1;
            }
        }
        char probe;
        fileRead(rec, &probe, 1);  // at the end: closes the record and reports
        return -1;
    }
    data.resize(qsizetype(n));
    if (fileRead(rec, data.data(), n) != 0) {
        data.clear();
        return -1;
    }
    return 0;
}

int fileWrite(FileHandle& rec, const void* bytes, int64_t n)
{
    if (n < 0) return -1;
    if (rec.mode_ == FileHandle::Mode::Create) {
        rec.pending_.append(static_cast<const char*>(bytes), qsizetype(n));
        return 0;
    }
    if (rec.mode_ != FileHandle::Mode::Append) return -1;
    const char* p = static_cast<const char*>(bytes);
    while (n > 0) {
        const ssize_t w = ::write(rec.fd_, p, size_t(n));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return -1;
        p += w;
        n -= w;
    }
    return 0;
}

int fileClose(FileHandle& rec)
{
    if (rec.mode_ != FileHandle::Mode::Create) {
        const bool ok = rec.fd_ < 0 || ::close(rec.fd_) == 0;
        rec.fd_ = -1;
        rec.release();
        return ok ? 0 : -1;
    }
    const QString path = rec.path_;
    QString why;
    errno = 0;
    const bool ok = writeFileAtomically(path, rec.pending_, rec.backup_, &why);
    const int err = errno;
    const uint32_t creator = rec.creator_, type = rec.type_;
    rec.release();
    if (!ok) {
        logError(fmt(QStringLiteral("%@: %@"), displayPath(path), why));
        showCantBeCreated(path, err);
        return -1;
    }
    setHfsCodes(path, creator, type);  // where the file system keeps them
    return 0;
}

void fileDiscard(FileHandle& rec) { rec.release(); }
