/*
 * Runs an executable as a child process and turns the way it ends into a ScriptRun. Both entry
 * points meet in runScriptHandlerWith, which finds the program, starts it, waits for its end and
 * then reads what it wrote. The calling thread is blocked for that whole time, so a call can last
 * as long as scriptTimeoutMs and a little more.
 */
#include "core/scripts/ScriptHandler.h"

#include "core/app/Resources.h"
#include "core/files/ConfinedPaths.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"

#include <QFileInfo>
#include <QProcess>

namespace {
int reportScriptError(int number, const QString& message)
{
    logError(fmt(QStringLiteral("Script Error %@: %@"), number, message));
    return number;
}
} // namespace

QString scriptExecutable(const QString& scriptName)
{
    const QString folder = resourceFolder();
    if (folder.isEmpty()) return QString();
    return pathInFolder(folder + QStringLiteral("Scripts"), scriptName);
}

int runScriptHandler(const QString& scriptPath, const QString& scriptName, const QString& handlerName,
                     const QStringList& arguments)
{
    return runScriptHandlerWith(scriptPath, scriptName, handlerName, arguments, QProcessEnvironment()).result;
}

ScriptRun runScriptHandlerWith(const QString& scriptPath, const QString& scriptName, const QString& handlerName,
                               const QStringList& arguments, const QProcessEnvironment& added)
{
    // The failure returns all pass through here, so the log line and the returned message carry
    // the same text and output stays empty.
    auto failed = [](int number, const QString& message) {
        reportScriptError(number, message);
        return ScriptRun{number, QString(), message};
    };
    const QString program = scriptPath.isEmpty() ? scriptExecutable(scriptName) : scriptPath;
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return failed(-1, fmt(QStringLiteral("Skript \"%@\" nicht gefunden"), scriptName));
    QProcess process;
    process.setProgram(program);
    // Each argument is its own list element, so spaces or quotes inside one need no escaping.
    process.setArguments(QStringList{handlerName} + arguments);
    // A process environment set here replaces the inherited one. It therefore starts from the
    // system's variables, and added ones win where names are equal.
    if (!added.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(added);
        process.setProcessEnvironment(env);
    }
    process.start();
    if (!process.waitForStarted())
        return failed(-1, fmt(QStringLiteral("Skript \"%@\" kann nicht gestartet werden: %@"), scriptName,
                              process.errorString()));
    // A script that reads its input meets the end of it at once instead of waiting for the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(scriptTimeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return failed(-1, fmt(QStringLiteral("Skript \"%@\" antwortet nicht"), scriptName));
    }
    // The exit code means something only after a normal exit, so a crash is sorted out first.
    if (process.exitStatus() != QProcess::NormalExit)
        return failed(-1, fmt(QStringLiteral("Skript \"%@\" ist abgebrochen"), scriptName));
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed().left(2000);
    if (process.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().left(500);
        // Exit code 3 with nothing on the error output gives result 3 and the handler name as
        // message.
        return failed(process.exitCode(), err.isEmpty() ? handlerName : err);
    }
    bool ok = false;
    // An output of "7" is logged, yet the run counts as a success with result 0 and output "7".
    // Text or an empty output leaves ok false and logs nothing.
    const int result = output.toInt(&ok);
    if (ok && result != 0) logError(fmt(QStringLiteral("Script Result: %d"), result));
    return ScriptRun{0, output, QString()};
}
