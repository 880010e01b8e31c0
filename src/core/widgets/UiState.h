#pragma once
#include <cstdint>

// The user interface's state. The application object (ClApp) keeps it and
// windows read it; logic gets what it needs of it as a parameter from the
// window that calls it, or, where it runs on the tick, through the core's
// shell (AppShell).
struct UiState {
    // The modifier keys of the last input event: Option is Alt, Command Ctrl, Control Meta.
    bool optionKey = false, commandKey = false, controlKey = false, shiftKey = false;
    bool masterOptionKey = false;  // Option held with the diagnostic switch Master
    uint8_t lastButton = 0;        // how the last dialog or pick list was left (DialogExit)
    bool darkMode = false;         // the windows are drawn dark (followed at every working tick)
    bool timebarActive = false;    // the time bar lets the event loop run
    int64_t timingStart_ms = 0;    // start of a list's timed redisplay (with Debug)
    bool pageSetUp = false;        // a page setup was made since the last print started
};

// The application object's state; without one (a benchmark of a window) one
// that no event ever set.
UiState& uiState();
