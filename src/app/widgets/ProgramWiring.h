#pragma once

class ClApp;

// What the program puts in place before its first company starts: the
// shared windows and the main window with its menu, every record module and
// its windows, the company list, the settings panel, and the interfaces through which the core
// reaches all of them. The program and its tests wire it the same way.
void installProgram(ClApp& app);
// The windows go with the application object; nothing reaches them after this.
void uninstallProgram();
