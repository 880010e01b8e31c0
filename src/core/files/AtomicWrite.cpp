#include "core/files/AtomicWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool failForTest = false;

bool writeAll(int fd, const char* p, qsizetype n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }
} // namespace

void setAtomicWriteFailureForTest(bool fail) { failForTest = fail; }

bool writeFileAtomically(const QString& path, const QByteArray& data, bool keepOld, QString* errorText)
{
    auto fail = [&](const QString& why) {
        if (errorText) *errorText = why;
        return false;
    };
    QFileInfo fi(path);
    QByteArray dir = QFile::encodeName(fi.absolutePath());
    QByteArray target = QFile::encodeName(fi.absoluteFilePath());
    QByteArray tmpl = dir + "/." + QFile::encodeName(fi.fileName()) + ".XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return fail(errnoText());
    bool ok = writeAll(fd, data.constData(), data.size()) && ::fsync(fd) == 0;
    QString why = ok ? QString() : errnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errnoText();
    }
    if (ok && failForTest) {
        ok = false;
        why = QStringLiteral("simulated write failure");
    }
    if (!ok) {
        ::unlink(tmpl.constData());
        return fail(why);
    }
    // mkstemp makes the file private; give it the old file's mode, or the usual one.
    struct stat st;
    if (::stat(target.constData(), &st) == 0) {
        ::chmod(tmpl.constData(), st.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(tmpl.constData(), 0666 & ~mask);
    }
    if (keepOld && fi.exists()) {
        QByteArray old = target + ".old";
        ::unlink(old.constData());
        if (::link(target.constData(), old.constData()) != 0) {
            // No hard links here: copy instead.
            if (!QFile::copy(fi.absoluteFilePath(), QFile::decodeName(old))) {
                ::unlink(tmpl.constData());
                return fail(QStringLiteral("cannot keep the old file"));
            }
        }
    }
    if (::rename(tmpl.constData(), target.constData()) != 0) {
        why = errnoText();
        ::unlink(tmpl.constData());
        return fail(why);
    }
    int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
