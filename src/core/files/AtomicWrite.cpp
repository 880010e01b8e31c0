/*
 * Replaces a file by building its successor under a temporary name in the same folder and renaming
 * it into place. writeFileAtomically drives the sequence: create, let the producer fill an
 * AtomicWriteSink, flush, close, set the current file aside as ".old" if asked, rename, flush the
 * folder. Errors travel as errno values and have to be saved before cleanup calls that may
 * overwrite them. A hook shared by the whole process is asked at the steps and can inject an
 * error.
 */
#include "core/files/AtomicWrite.h"

#include "core/files/FileMessages.h"
#include "core/files/TempFiles.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A static inside the function is built on first use, so the hook does not depend on the
// initialisation order of other files.
AtomicWriteHook& hook()
{
    static AtomicWriteHook h;
    return h;
}

// write() may take fewer bytes than asked, so this loops until all are out and repeats after a
// signal. On false errno holds the reason; a write of zero bytes sets none, so EIO is put there.
bool writeAll(int fd, const char* p, qsizetype n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) {
            errno = EIO;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

// Creates a temporary file for name in dir, exclusively. The mode is 0666 less
// the process's umask, applied by the system: nothing here changes the umask,
// which other threads may rely on while they write.
int createTemp(const QByteArray& dir, const QByteArray& name, QByteArray& tmpPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmpPath = dir + '/' + tempFileName(name, tempFileSuffix());
        const int fd = ::open(tmpPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try. Any other error goes to the caller in
        // errno.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Errors that mean no hard link can be made here, for example EXDEV or EMLINK. The caller then
// copies the file; other link errors end the save.
bool linkUnsupported(int err)
{
    return err == EPERM || err == EXDEV || err == EMLINK || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS;
}

// A flushed copy of the file at source under a temporary name, with its mode.
bool copyToTemp(const QByteArray& source, const QByteArray& dir, const QByteArray& name, mode_t mode,
                QByteArray& tmpPath)
{
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = createTemp(dir, name, tmpPath);
    if (out < 0) {
        // close() may change errno, and the caller reports the reason createTemp left there.
        const int err = errno;
        ::close(in);
        errno = err;
        return false;
    }
    ::fchmod(out, mode & 07777);  // best effort: a mode the file system refuses is no reason to fail
    bool ok = true;
    char buf[1 << 16];
    for (;;) {
        const ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ok = false;
            break;
        }
        if (r == 0) break;
        if (!writeAll(out, buf, r)) {
            ok = false;
            break;
        }
    }
    if (ok && ::fsync(out) != 0) ok = false;
    // Taken before close() and unlink() can overwrite it. An error of close() counts only when
    // nothing failed earlier, so the first cause is the one reported.
    int err = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    ::close(in);
    if (!ok) {
        ::unlink(tmpPath.constData());
        errno = err;
    }
    return ok;
}

// Flushing the folder brings the rename itself to disk. Failures are not reported, because the new
// file is already in place by then.
void syncFolder(const QByteArray& dir)
{
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// The word for the log line only; the message to the user does not name the step.
const char* stepName(AtomicWriteStep s)
{
    switch (s) {
    case AtomicWriteStep::TempCreated: return "anlegen";
    case AtomicWriteStep::TempWritten: return "schreiben";
    case AtomicWriteStep::TempSynced: return "auf die Platte bringen";
    case AtomicWriteStep::Linking:
    case AtomicWriteStep::OldNamed:
    case AtomicWriteStep::OldReplaced: return "Sicherungskopie .old";
    case AtomicWriteStep::Renamed:
    case AtomicWriteStep::FolderSynced: return "umbenennen";
    }
    return "";
}
} // namespace

void setAtomicWriteHookForTest(AtomicWriteHook h) { hook() = std::move(h); }

void setAtomicWriteFailureForTest(bool fail)
{
    // The failure comes after the data were written and before the flush, so the target has not
    // been touched yet.
    if (fail)
        hook() = [](const QString&, AtomicWriteStep s) { return s == AtomicWriteStep::TempWritten ? EIO : 0; };
    else
        hook() = nullptr;
}

// After a failure each later write answers false without touching the file. A producer may
// therefore ignore the results: the error is still found when it returns.
bool AtomicWriteSink::write(const void* p, size_t n)
{
    if (error_) return false;
    if (!writeAll(fd_, static_cast<const char*>(p), qsizetype(n))) {
        error_ = errno ? errno : EIO;
        return false;
    }
    size_ += n;
    return true;
}

// Overwrites bytes already appended. pwrite() leaves the file position alone, so the next write()
// still appends. The range must lie within what was written: with 100 bytes, offset 96 and n = 8
// give EINVAL, since 104 is past the end.
bool AtomicWriteSink::writeAt(uint64_t offset, const void* p, size_t n)
{
    if (error_) return false;
    if (offset + n > size_) {
        error_ = EINVAL;
        return false;
    }
    const char* b = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t w = ::pwrite(fd_, b, n, off_t(offset));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error_ = w < 0 ? errno : EIO;
            return false;
        }
        b += w;
        n -= size_t(w);
        offset += uint64_t(w);
    }
    return true;
}

void AtomicWriteSink::startWriteback()
{
    // Hands over just the bytes appended since the last call: after calls at 4 MB and 6 MB, the
    // second covers the 2 MB in between. Bytes that writeAt changes later are left to the final
    // fsync().
    if (error_ || size_ <= writebackFrom_) return;
    // Only a hint: where the system has no such call, the flush at the end does it all.
    ::sync_file_range(fd_, off_t(writebackFrom_), off_t(size_ - writebackFrom_), SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = size_;
}

IoResult writeFileAtomically(const QString& path, const QByteArray& data, bool keepOld)
{
    return writeFileAtomically(
        path, [&data](AtomicWriteSink& sink) {
            // The result can be dropped here because the sink keeps its error, which the other
            // overload checks after the producer returns.
            sink.write(data.constData(), size_t(data.size()));
            return IoResult();
        },
        keepOld);
}

IoResult writeFileAtomically(const QString& path, const AtomicWriteProducer& produce, bool keepOld)
{
    const QFileInfo fi(path);
    const QByteArray dir = QFile::encodeName(fi.absolutePath());
    const QByteArray target = QFile::encodeName(fi.absoluteFilePath());
    const QByteArray name = QFile::encodeName(fi.fileName());
    QByteArray tmp, oldTmp;
    auto atStep = [&](AtomicWriteStep s) { return hook() ? hook()(path, s) : 0; };

    // err is passed by value since the unlinks may change errno. tmp and oldTmp must be non-empty
    // only while those names belong to this write, so they are cleared after a rename or a failed
    // creation.
    auto fail = [&](AtomicWriteStep step, int err) {
        if (!tmp.isEmpty()) ::unlink(tmp.constData());
        if (!oldTmp.isEmpty()) ::unlink(oldTmp.constData());
        IoResult r = IoResult::failure(fmt(QStringLiteral("„%@“||kann nicht gespeichert werden:|%@."), displayPath(path),
                                           systemErrorText(err)));
        r.log(fmt(QStringLiteral("writeFileAtomically %@: %@: %@"), path, stepName(step),
                  QString::fromLocal8Bit(std::strerror(err))));
        return r;
    };

    // An empty path, or one ending in "/", has no file name to write to.
    if (fi.fileName().isEmpty()) return fail(AtomicWriteStep::TempCreated, EISDIR);
    const int fd = createTemp(dir, name, tmp);
    if (fd < 0) {
        const int err = errno;
        // createTemp leaves the last name it tried in tmp. No file of this write has that name, so
        // fail() must not remove it.
        tmp.clear();
        return fail(AtomicWriteStep::TempCreated, err);
    }
    if (int err = atStep(AtomicWriteStep::TempCreated)) {
        ::close(fd);
        return fail(AtomicWriteStep::TempCreated, err);
    }
    // The new file keeps the mode of the one it replaces.
    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    // Found out now, before any data are produced; otherwise the rename would fail only at the
    // very end.
    if (exists && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(AtomicWriteStep::Renamed, EISDIR);
    }
    if (exists) ::fchmod(fd, st.st_mode & 07777);

    AtomicWriteSink sink(fd);
    IoResult produced = produce(sink);
    // The producer's result is passed on as it is. fail() would build its own message and log
    // line, so the cleanup is done here instead.
    if (!produced.ok()) {
        ::close(fd);
        ::unlink(tmp.constData());
        return produced;
    }
    // A sink error counts even when the producer reported success.
    int err = sink.error() ? sink.error() : atStep(AtomicWriteStep::TempWritten);
    AtomicWriteStep step = AtomicWriteStep::TempWritten;
    if (!err) {
        step = AtomicWriteStep::TempSynced;
        if (::fsync(fd) != 0) err = errno;
    }
    // The descriptor is closed whatever happened before, and the first error is kept.
    if (::close(fd) != 0 && !err) err = errno;
    if (!err) err = atStep(AtomicWriteStep::TempSynced);
    if (err) return fail(step, err);

    if (keepOld && exists) {
        const QByteArray oldName = name + ".old";
        bool named = false;
        // A non-zero answer skips the loop and is treated like an error of link(): a hook
        // answering EPERM leads to the copy below.
        int linkErr = atStep(AtomicWriteStep::Linking);
        for (int attempt = 0; attempt < 100 && !named && !linkErr; ++attempt) {
            oldTmp = dir + '/' + tempFileName(oldName, tempFileSuffix());
            if (::link(target.constData(), oldTmp.constData()) == 0)
                named = true;
            else if (errno != EEXIST)
                linkErr = errno;
        }
        if (!named && !linkErr) linkErr = EEXIST;
        if (!named) {
            // The name from the loop was not created by this write, so it is forgotten before
            // fail() or the copy can use it.
            oldTmp.clear();
            if (!linkUnsupported(linkErr)) return fail(AtomicWriteStep::OldNamed, linkErr);
            if (!copyToTemp(target, dir, oldName, st.st_mode, oldTmp)) {
                const int copyErr = errno;
                oldTmp.clear();
                return fail(AtomicWriteStep::OldNamed, copyErr);
            }
        }
        if (int e = atStep(AtomicWriteStep::OldNamed)) return fail(AtomicWriteStep::OldNamed, e);
        const QByteArray oldPath = target + ".old";
        // A save killed between its ".old" step and its rename leaves
        // "<name>.old" a second name of the file itself. rename() between two
        // names of one file does nothing and succeeds, so the temporary name
        // would stay; the ".old" already is the current file, and it goes.
        struct stat second, old;
        if (::stat(oldTmp.constData(), &second) == 0 && ::lstat(oldPath.constData(), &old) == 0 &&
            second.st_dev == old.st_dev && second.st_ino == old.st_ino) {
            if (::unlink(oldTmp.constData()) != 0) return fail(AtomicWriteStep::OldReplaced, errno);
        } else if (::rename(oldTmp.constData(), oldPath.constData()) != 0) {
            return fail(AtomicWriteStep::OldReplaced, errno);
        }
        // The temporary name is gone in both cases, so a later failure has nothing of it left to
        // remove.
        oldTmp.clear();
        if (int e = atStep(AtomicWriteStep::OldReplaced)) return fail(AtomicWriteStep::OldReplaced, e);
    }
    // The turning point: until this succeeds the target is the previous file, afterwards it is the
    // complete new one.
    if (::rename(tmp.constData(), target.constData()) != 0) return fail(AtomicWriteStep::Renamed, errno);
    tmp.clear();
    // From here on the hook's answers are ignored: the new file is in place and the write counts
    // as done.
    atStep(AtomicWriteStep::Renamed);
    syncFolder(dir);
    atStep(AtomicWriteStep::FolderSynced);
    return produced;
}
