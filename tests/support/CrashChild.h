#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// Runs the crash test program (crash_child) that installs the crash handler
// for the folder and crashes as `how` says; answers the signal that ended it,
// 0 when it ended otherwise.
inline int runCrashChild(const char* program, const QString& folder, const QString& programName,
                         const QString& versionLine, const char* how)
{
    const QByteArray args[] = {program, folder.toLocal8Bit(), programName.toLocal8Bit(), versionLine.toUtf8(), how};
    std::vector<char*> argv;
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0) return 0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return 0;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}
