#pragma once

class ClApp;
class QMainWindow;
class QMenu;
class QMenuBar;

// The application menu on the main window: every command of the program
// from the start. A command that no module provides yet, or a module window
// that does not exist yet, stays in the menu, disabled. The keys of its items
// work in every window of the program, but not while a modal dialog or list is
// in front (then the items are disabled and their keys do nothing).
void buildMainMenu(ClApp* app, QMenuBar* bar);
// Gives a window of the program the application menu in a menu bar of its own:
// the same items, so that enabling, checking and titles stay in one place.
// Nothing before the application menu is built; once per window.
void attachAppMenu(QMainWindow* window);
// A modal dialog, list or box is open.
bool modalWindowInFront();
// Enables each item of the menu whose command is provided and enabled (also
// asked each time the menu opens).
void refreshMenuItems(QMenu* menu);
void refreshMenuBar(QMenuBar* bar);
// The company items of the company menu (checked: the open one), its title
// and the functions menu's title.
void fillCompanyMenu(ClApp* app);
