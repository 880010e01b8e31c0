#pragma once

class ClTavoPrefs;

// The settings panel, built with the interface "TavoPrefs" the first time it
// is asked for and kept for the program's run; provides the command
// "preferences" ("Einstellungen …") while a company runs.
void installPreferences();
// The settings panel (built on first use).
ClTavoPrefs* tavoPrefs();
