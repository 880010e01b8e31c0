/*
 * Does the program's periodic housekeeping in one call. Each run must pass three gates (a started
 * company, no active time bar, the rate gate) before it handles a change of day, the update check,
 * the controller's tick, the one-time welcome and the warning about unsaved data. The counter, the
 * last day seen and the welcome flag last between runs and decide which steps apply.
 */
#include "core/app/AppTick.h"

#include "core/app/ClTavo.h"
#include "core/app/InitGlobals.h"
#include "core/company/FolderSetup.h"
#include "core/messages/Protocol.h"
#include "core/shell/AppShell.h"
#include "core/shell/MessageWindow.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/update/UpdateCheck.h"

AppTick& appTick()
{
    // The lambda looks the controller up at each call, so building the tick does not create it.
    static AppTick tick([] { ClTavo::adr4c()->timer(); });
    return tick;
}

void AppTick::run()
{
    CompanyState& company = companyState();
    if (!company.timerOn || appShell().timebarActive()) return;
    if (!gate.pass(msClock())) return;

    ++counter;
    // The counter starts at -1, so the first working tick logs 0; the next lines come at 1200 and
    // 2400.
    if (counter % 1200 == 0) logMessage(fmt(QStringLiteral("Timer Loop = %ld"), counter));

    const int64_t today = todayDayNumber();
    if (today > lastDay) {
        logMessage(fmt(QStringLiteral("g.date = %@"), dayNumberText(today, 1)));
        // Only a real change of day shortens the protocol, never the first tick.
        const bool dayChanged = lastDay != 0;
        if (dayChanged) closeProtocol();
        lastDay = today;
        // A program left running for days tells of the recurring bookings that came due meanwhile.
        if (dayChanged) reportDueRecurringBookings();
    }

    updateCheck().tick();
    if (controllerTick_) controllerTick_();

    if (!welcomeDone) {
        welcomeDone = true;
        progressWindow().showTimebar(QStringLiteral("Willkommen"), 1);
        progressWindow().hideTimebar(QStringLiteral("Willkommen End"));
        appShell().activate();
    }

    int64_t now = nowLocalSeconds();
    if (company.lastSave != 0 && now > company.lastSave + 86400) {
        errList(QStringLiteral("Die Daten wurden seit 24 Stunden nicht gesichert! Sie sollten die automatische "
                               "Sicherung einschalten oder manuell speichern."),
                QColor(Qt::red));
        // Moving the mark forward holds the warning back for another 86400 seconds instead of
        // repeating it at each tick.
        company.lastSave = now;
    }

    readDiagnosticSwitches(true);
    appShell().showDiagnosticItems(g.master);
    appShell().followAppearance();
}
