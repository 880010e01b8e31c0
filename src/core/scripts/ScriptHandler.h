#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The program's scripts (the hand-over to banking programs): executables of
// the installation, in the folder "Scripts" of its resources, run with the
// handler name and the arguments as their argument list, never through a
// shell. A script answers its result as a number on its output.

// Runs the handler: 0 on success (a result other than 0 is logged as
// "Script Result: %d"), else the script's error number (its exit code, or -1
// when it could not run), logged as "Script Error %@: %@". scriptPath, when
// given, names the executable; otherwise it is the script of that name.
int runScriptHandler(const QString& scriptPath, const QString& scriptName, const QString& handlerName,
                     const QStringList& arguments);
// What a script answered: the result as above, its output, and when it
// failed, why (its error output, else the runner's own message).
struct ScriptRun {
    int result = -1;
    QString output;
    QString message;
};
// As runScriptHandler, with variables added to the environment the script
// gets (what a script needs beyond its fixed argument list).
ScriptRun runScriptHandlerWith(const QString& scriptPath, const QString& scriptName, const QString& handlerName,
                               const QStringList& arguments, const QProcessEnvironment& added);
// The executable of a script of the installation; empty when the name is no plain name.
QString scriptExecutable(const QString& scriptName);
// How long a script may run before it is stopped.
constexpr int scriptTimeoutMs = 60'000;
