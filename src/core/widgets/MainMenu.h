#pragma once

class ClApp;
class QMenu;
class QMenuBar;

// The application menu on the main window: every command of the program
// from the start. A command that no module provides yet, or a module window
// that does not exist yet, stays in the menu, disabled.
void buildMainMenu(ClApp* app, QMenuBar* bar);
// Enables each item of the menu whose command is provided and enabled (also
// asked each time the menu opens).
void refreshMenuItems(QMenu* menu);
void refreshMenuBar(QMenuBar* bar);
// The company items of the company menu (checked: the open one), its title
// and the functions menu's title.
void fillCompanyMenu(ClApp* app);
