#pragma once

class ClApp;
class ClCrashlog;
class ClInfoWindow;
class ClUpdateWindow;

// The announcement window, the crash dialog and the info window, one each for
// the program's run; the core reaches the first two through their interfaces,
// the application's about command opens the third.
void installUpdateWindows(ClApp& app);
// Before the application object goes.
void removeUpdateWindows();
ClUpdateWindow* updateWindowInstance();
ClCrashlog* crashlogInstance();
ClInfoWindow* infoWindowInstance();
