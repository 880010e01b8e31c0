/*
 * Answers the synchronisation's questions from the program's global state and writes its flags
 * back there, mostly in one line each. Values are read at each call, so a changed setting counts
 * at once; only the station name is kept. The setters merely leave a flag or value behind, for
 * other code to act on later.
 */
#include "sync/site/ProgramHost.h"

#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/shell/AppShell.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/state/SyncState.h"
#include "core/text/SystemInfo.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/store/StampTime.h"

#include <QColor>
#include <QGuiApplication>
#include <QWindow>

Dict ProgramHost::settings() { return prefs; }
int64_t ProgramHost::msNow() { return msClock(); }
Date ProgramHost::dateNow() { return stampNow().toDate(); }
int64_t ProgramHost::localSecondsNow() { return nowLocalSeconds(); }
int64_t ProgramHost::syncId() { return syncState().syncId; }
int64_t ProgramHost::dataVersion() { return g.dataVersion; }
int64_t ProgramHost::progVersion() { return g.progVersion; }

QString ProgramHost::stationName()
{
    // Determined at the first call and kept for the whole run.
    static const QString name = userAtHost();
    return name;
}

// Zero or a negative number counts as not set and gives 1000, so a pass can always send something.
int64_t ProgramHost::maxBlocks() { return syncState().maxBlocks > 0 ? syncState().maxBlocks : 1000; }
void ProgramHost::setSyncNow(bool on) { syncState().syncNow = on ? 1 : 0; }
void ProgramHost::noteSyncActivity(int64_t localSeconds) { syncState().lastSyncActivity = localSeconds; }
void ProgramHost::noteSynced() { syncState().syncedSinceSave = 1; }
void ProgramHost::requestMenuRedraw() { syncFlags.netMenuRedraw = true; }
void ProgramHost::connectionsChanged(const Array& rows) { syncState().connections = rows; }

bool ProgramHost::receivingPaused()
{
    if (appShell().timebarActive()) return true;
    // Modal windows exist only in a GUI application. Without one, or with no application object at
    // all, the cast gives null and receiving goes on.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app && QGuiApplication::modalWindow() != nullptr;
}

bool ProgramHost::debug() { return g.debug != 0; }
bool ProgramHost::protocol() { return g.protocol != 0; }
bool ProgramHost::master() { return g.master != 0; }
void ProgramHost::log(const QString& text) { logMessage(text); }
// The leading :: is needed: a plain logError would call this method again without end.
void ProgramHost::logError(const QString& text) { ::logError(text); }
// The default QColor is invalid, meaning no colour of its own.
void ProgramHost::errorLine(const QString& text, bool red) { errList(text, red ? QColor(Qt::red) : QColor()); }
