/*
 * Guards a data folder with an flock that lasts from takeLockFile until its descriptor is passed
 * to releaseLockFile.
 */
#include "core/company/LockFile.h"

#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int takeLockFile(const QString& dataFolder)
{
    QByteArray path = QFile::encodeName(dataFolder + QString::fromLatin1(lockFileName()));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        errBox(QStringLiteral("Datei File in use konnte nicht erstellt werden"));
        return -1;
    }
    // LOCK_NB makes a lock held elsewhere fail at once; without it the program start would wait
    // for the other program.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        logInfo(QStringLiteral("File is locked"));
        ::close(fd);
        return -1;
    }
    return fd;
}

void releaseLockFile(int fd)
{
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
}
