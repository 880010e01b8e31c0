#pragma once
#include <QRect>
#include <QString>

// The module windows by the names under which their state is remembered
// ("Buchungen", "Personen", ..., "Network", "Bonjour", "Formular"). The windows
// library keeps them; without one no window exists.
class ModuleWindows {
public:
    virtual ~ModuleWindows() = default;
    virtual bool exists(const QString& name) const = 0;
    virtual bool isVisible(const QString& name) const = 0;
    // An invalid rectangle for a window that does not exist.
    virtual QRect frame(const QString& name) const = 0;
    // Shows the window with its remembered frame and transparency.
    virtual void open(const QString& name) = 0;
    // Refreshes the info line of the window (the bookings-context flag is the
    // caller's business); nothing for a window that does not exist.
    virtual void showInfoline(const QString& name) = 0;
    // At a company start: a list with due reminders opens showing them.
    virtual void openDueReminders(const QString&) {}
};

ModuleWindows& moduleWindows();
// nullptr restores the inert one.
void setModuleWindows(ModuleWindows* w);
