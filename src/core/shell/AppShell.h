#pragma once
#include <QString>

// What the core asks of the program's windows and menus as a whole: the
// interfaces to build, the main window's company line, the application menu,
// closing the windows before a quit. Implemented by the windows library;
// without one (tools, tests of the logic) there are no windows.
class AppShell {
public:
    virtual ~AppShell() = default;
    // Builds the windows of an interface by its name ("Tavolin", "Buchung", ...).
    virtual void loadInterface(const QString& name) = 0;
    // The main window shows the company that is open.
    virtual void showCompany() = 0;
    // The titles of the application menu items that carry the program name.
    virtual void fillAppMenu() = 0;
    // Items shown only with the diagnostic switch Master.
    virtual void showDiagnosticItems(bool master) = 0;
    // Brings the program to the front at its first working tick.
    virtual void activate() = 0;
    // Asks every window to close; true when one refused.
    virtual bool closeAllOwnWindows() = 0;
    // Opens a text file in a new editor window.
    virtual void openTextFile(const QString& path, bool newCalc) = 0;
    // Shows the item that gives the data files a new identity.
    virtual void setNewFileIDItem() = 0;
    // Rebuilds the company menu and the functions menu's title.
    virtual void fillMandantMenu() {}
    // The title of the new-document item by the setting "StartStatus".
    virtual void setNewRechnungItem() {}

    // What the logic of the tick and of the company start needs of the user
    // interface's state, which the windows keep.
    // The Option key was held at the last input event.
    virtual bool optionKeyHeld() const { return false; }
    // The time bar lets the event loop run: the tick and the sync's receiving wait meanwhile.
    virtual bool timebarActive() const { return false; }
    // The windows are drawn dark.
    virtual bool darkMode() const { return false; }
    // At every working tick: the windows follow the system's appearance (light or dark).
    virtual void followAppearance() {}
};

// No windows: nothing is built or shown, and no window refuses to close.
class InertAppShell : public AppShell {
public:
    void loadInterface(const QString&) override {}
    void showCompany() override {}
    void fillAppMenu() override {}
    void showDiagnosticItems(bool) override {}
    void activate() override {}
    bool closeAllOwnWindows() override { return false; }
    void openTextFile(const QString&, bool) override {}
    void setNewFileIDItem() override {}
};

AppShell& appShell();
// nullptr restores the inert one.
void setAppShell(AppShell* s);
