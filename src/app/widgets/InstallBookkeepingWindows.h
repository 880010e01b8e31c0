#pragma once

class BuchModule;

// The bookkeeping's windows: built with the interface "Buchung" at a company
// start; the documents' bookings open in the booking dialog; a new period
// recounts the totals and redisplays the bookings.
void installBookkeepingWindows(BuchModule& module);
void uninstallBookkeepingWindows();
