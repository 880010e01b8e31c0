#pragma once
// One program process (the test station) in a home of its own, spoken to a
// line at a time, and the copy of a data folder for a second machine.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace e2e {
// One program process in a home of its own, spoken to a line at a time.
class StationProcess {
public:
    // busAddress: the system bus the station's discovery talks to; none: a bus that is not there.
    explicit StationProcess(const QString& home, const QString& busAddress = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.remove("XDG_DOCUMENTS_DIR");
        // Without a bus named, no discovery daemon of the machine is asked.
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress.isEmpty() ? "unix:path=" + home + "/no-bus" : busAddress);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral(SYNC_STATION), {});
    }
    ~StationProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // The next line it says; empty when none comes in time.
    QString line(int timeout_ms = 30'000)
    {
        QElapsedTimer t;
        t.start();
        while (!process_.canReadLine()) {
            if (t.elapsed() > timeout_ms || process_.state() == QProcess::NotRunning) return {};
            process_.waitForReadyRead(100);
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    QString ask(const QString& command)
    {
        process_.write((command + "\n").toUtf8());
        process_.waitForBytesWritten(5000);
        return line();
    }
    // Asks again until the answer is the one awaited (the sync works meanwhile).
    bool awaits(const QString& command, const QString& answer, int timeout_ms = 30'000)
    {
        QElapsedTimer t;
        t.start();
        QString last;
        while (t.elapsed() < timeout_ms) {
            last = ask(command);
            if (last == answer) return true;
            QThread::msleep(100);
        }
        ADD_FAILURE() << command.toStdString() << " answered " << last.toStdString() << ", awaited "
                      << answer.toStdString();
        return false;
    }
    bool finished(int timeout_ms = 30'000) { return process_.waitForFinished(timeout_ms) && process_.exitCode() == 0; }
    QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }

private:
    QProcess process_;
};

inline bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) QDir().mkpath(target);
        else if (!QFile::copy(path, target)) return false;
    }
    return true;
}

} // namespace e2e
