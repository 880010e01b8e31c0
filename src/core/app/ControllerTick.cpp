/*
 * Carries out the periodic work of one tick: run() goes through its duties in a fixed order, hands
 * saving to autosave() and synchronising to syncPass(). Pauses are measured by comparing msClock()
 * with time stamps kept in the object, so a duty that is not yet due is simply looked at again in
 * the next tick. Saving, the change test and the module timers come in through hooks, which are
 * tested before the call, so an unset hook skips its duty.
 */
#include "core/app/ControllerTick.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/state/SyncState.h"
#include "core/settings/SecData.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"

#include <algorithm>

// After sent blocks the next pass follows in 10 ms. Otherwise the pause is 50 times the duration,
// with at least 20 ms assumed and 10000 ms as the ceiling: 5 ms gives 1000, 100 ms gives 5000, 300
// ms gives 10000 instead of 15000.
int64_t ControllerTick::nextSyncDelay(int64_t durationMs, int64_t blocksSent)
{
    if (blocksSent > 0) return 10;
    return std::min<int64_t>(std::max<int64_t>(durationMs, 20) * 50, 10000);
}

void ControllerTick::run()
{
    SyncState& sync = syncState();
    const int64_t now = msClock();
    // The autosave interval begins at the first tick; counted from the initial 0 it could seem to
    // have run out already.
    if (firstCall) {
        firstCall = false;
        lastAutosave_ms = now;
    }
    if (g.lastActivity_ms == 0) g.lastActivity_ms = now;

    // The stamp is renewed at the end of run(), so the gap leaves out the previous tick's own
    // work.
    int64_t gap = msClock() - g.lastActivity_ms;
    if (gap >= 2001 && prefBool(KEY("DisableAppNap"), false) && g.debug) {
        logMessage(fmt(QStringLiteral("Tavolin konnte für %lld Sekunden nicht reagieren"), gap / 1000));
        g.lastActivity_ms = msClock();
    }

    if (syncFlags.netMenuRedraw) {
        syncFlags.netMenuRedraw = false;
        syncServices().setNetworkMenu(true, true);
    }

    // While nothing is unsaved, lastSave moves along with the clock and so marks the last tick
    // without open changes. Autosave also needs the lock descriptor to be held.
    if (!hooks_.anythingUnsaved || !hooks_.anythingUnsaved()) {
        companyState().lastSave = nowLocalSeconds();
    } else if (tavo.lockFd >= 0) {
        autosave(now);
    }

    int64_t role = prefLong(KEY("ClientServer"), 0);
    if (!sync.sleeping && role >= 2 && sync.connections.isEmpty()) {
        // "SecNextSync" is in seconds: the default 15 means a pause of 15000 ms, which connectNow
        // skips. The stamp is taken after the attempt, so its duration does not shorten the pause.
        if (syncFlags.connectNow || msClock() - lastConnect_ms > prefLong(KEY("SecNextSync"), 15) * 1000) {
            syncServices().startConnection();
            lastConnect_ms = msClock();
            syncFlags.connectNow = false;
        }
    }

    if (syncServices().countReadyConnections() > 0 && (sync.syncNow || msClock() - lastSyncPass_ms > sync.nextSync_ms))
        syncPass();

    if (msClock() - lastRecount_ms > 10000) {
        syncServices().checkAnzChanged(true);
        syncServices().setNetworkMenu(true, true);
        lastRecount_ms = msClock();
    }

    if (hooks_.moduleTimers) hooks_.moduleTimers();

    if (!dicString(secData, KEY("MasterPW")).isEmpty()
        && msClock() - tavo.pwUnlockTime_ms > dicLong(secData, KEY("CheckPasswordMs")))
        tavo.pwUnlocked = 0;

    int64_t took = msClock() - now;
    if (took >= 1'000'001) logMessage(fmt(QStringLiteral("Cl_tavo:timer: %lld ms"), took));
    g.lastActivity_ms = msClock();
}

void ControllerTick::autosave(int64_t now)
{
    // Tried again at the next tick, once the running write has ended.
    if (hooks_.writing && hooks_.writing()) return;
    int64_t mode = prefLong(KEY("AutosaveAktiv"), 0);
    int64_t clockSeconds = prefLong(KEY("AutosaveClock"), 0);
    // The setting counts seconds from midnight: 45000 gives 12 hours and 750 - 720 = 30 minutes.
    // The clamps below keep QTime valid for values outside a day.
    int hours = int(clockSeconds / 3600);
    int minutes = int(clockSeconds / 60 - hours * 60);
    QDateTime current = programClock().now();
    QDateTime clockDate(current.date(), QTime(std::clamp(hours, 0, 23), std::clamp(minutes, 0, 59)));
    Value lastDaily = prefObject(KEY("LastAutosaveClock"), Value(dateOfDateTime(current)));
    QDateTime lastDailySave = dateTimeOfDate(lastDaily.toDate());

    if (mode == 1) {
        if (now - lastAutosave_ms > prefLong(KEY("AutosaveMinuten"), 0) * 60000) {
            // Stamped before the save, so a refused or failed one waits a full interval, and with
            // g.master set the interval passes without a save.
            lastAutosave_ms = now;
            if (!g.master) {
                logMessage(QStringLiteral("automatische Sicherung Start"));
                if (hooks_.saveAllFiles) hooks_.saveAllFiles(false);
                logMessage(QStringLiteral("automatische Sicherung Ende"));
            }
        }
        return;
    }
    // Due when today's clock time has passed and the last daily save lies before it. With 12:30
    // set and yesterday's save stored, 12:31 saves; at 12:32 the stored 12:31 is later than 12:30,
    // so nothing happens until tomorrow.
    if (mode == 2 && current > clockDate && clockDate > lastDailySave) {
        prefSetObject(KEY("LastAutosaveClock"), Value(dateOfDateTime(current)));
        logMessage(QStringLiteral("Tagessicherung Start"));
        if (hooks_.saveAllFiles) hooks_.saveAllFiles(false);
        logMessage(QStringLiteral("Tagessicherung Ende"));
    }
}

void ControllerTick::syncPass()
{
    SyncState& sync = syncState();
    int64_t start = msClock();
    int64_t nowSeconds = nowLocalSeconds();
    if (nowSeconds > lastSyncLog + 60 || g.debug) {
        lastSyncLog = nowSeconds;
        logMessage(fmt(QStringLiteral("SyncAll Start: last_sync_t=%lld g.nextSync_ms=%lld g.syncNow=%d"),
                       lastSyncPass_ms, sync.nextSync_ms, int(sync.syncNow)));
        static const QString states[] = {QString(), QStringLiteral(" Online"), QStringLiteral(" Verbunden"),
                                         QStringLiteral(" Timeout")};
        for (const Value& v : prefArray(KEY("ClientsArray"))) {
            Dict c = v.toDict();
            int64_t online = dicLong(c, KEY("Online"));
            // Online serves as index into states; a value outside 0 to 3 gives an empty text
            // instead of reading past the array.
            QString state = online >= 0 && online <= 3 ? states[online] : QString();
            QString last;
            if (dicHas(c, KEY("LastSyncTime"))) {
                Date t = dicDate(c, KEY("LastSyncTime"));
                last = dateText(t, 1) + QLatin1Char(' ') + timeText(t, 1);
            }
            QString counters = fmt(loc(QStringLiteral(" (%ld/%ld Letzter Sync: %@)")), dicLong(c, KEY("Unsync")),
                                   std::min(dicLong(c, KEY("AnzUnsyncTO")), dicLong(c, KEY("AnzUnsyncTO2"))), last);
            logMessage(fmt(QStringLiteral("%ld %@%@%@"), dicLong(c, KEY("ClientNo")), dicString(c, KEY("ClientName")),
                           state, counters));
        }
    }
    int64_t sent = syncServices().sendSyncAll();
    // The measured time includes the log lines above, as start was taken before them. The pause
    // itself runs from the end of the pass.
    sync.nextSync_ms = nextSyncDelay(msClock() - start, sent);
    lastSyncPass_ms = msClock();
}
