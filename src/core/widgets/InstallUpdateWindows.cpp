/*
 * Creates the update window, the crash dialog and the info window and makes them known to the code
 * that shows them. They are made without a parent, so removeUpdateWindows deletes them. The
 * QPointers turn null when a window is destroyed, so installing again creates only what is gone.
 */
#include "core/widgets/InstallUpdateWindows.h"

#include "core/app/CrashLogOffer.h"
#include "core/update/UpdateWindow.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClCrashlog.h"
#include "core/widgets/ClInfoWindow.h"
#include "core/widgets/ClUpdateWindow.h"

#include <QPointer>

namespace {
QPointer<ClUpdateWindow> updateWin;
QPointer<ClCrashlog> crashlogBox;
QPointer<ClInfoWindow> infoWin;
} // namespace

void installUpdateWindows(ClApp& app)
{
    if (!updateWin) updateWin = new ClUpdateWindow;
    if (!crashlogBox) crashlogBox = new ClCrashlog;
    if (!infoWin) infoWin = new ClInfoWindow;
    setUpdateWindow(updateWin);
    setCrashLogBox(crashlogBox);
    app.InfoWin = infoWin.data();
}

void removeUpdateWindows()
{
    // The registrations are cleared before the deletes, so none of them is left pointing to a
    // destroyed window.
    setUpdateWindow(nullptr);
    setCrashLogBox(nullptr);
    if (clApp) clApp->InfoWin = nullptr;
    delete updateWin.data();
    delete crashlogBox.data();
    delete infoWin.data();
}

ClUpdateWindow* updateWindowInstance() { return updateWin; }
ClCrashlog* crashlogInstance() { return crashlogBox; }
ClInfoWindow* infoWindowInstance() { return infoWin; }
