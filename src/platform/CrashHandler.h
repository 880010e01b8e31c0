#pragma once
#include <QString>

// The program's own crash reports. On a fatal signal (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) the handler writes a short report into the reports folder
// and then lets the signal take its default course, so the process dies as it
// would have. A report is named "<program>_<yyyy-MM-dd-HHmmss>_<pid>.crash.log"
// (UTC), so that the newest sorts last, and appears whole or not at all: it is
// written under a ".tmp" name and renamed when complete.
namespace crashhandler {

// "<state folder>/<program>/crashes/": $XDG_STATE_HOME, else ~/.local/state.
QString reportFolder(const QString& programName);

// Installs the handler (again: with the new texts). Everything the handler
// writes is prepared here, because in the handler only async-signal-safe calls
// may run (no Qt, no allocation). False when the folder cannot be made; the
// handler is installed all the same and then writes nothing.
bool install(const QString& folder, const QString& programName, const QString& versionLine);
bool installed();
// The report name's suffix, by which the reports are told from other files.
inline constexpr char reportSuffix[] = ".crash.log";

} // namespace crashhandler
