#pragma once
#include "core/shell/ModuleWindows.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

// The module windows by the names under which their state is remembered.
// The list windows register here when their interface is built.
class WindowRegistry : public ModuleWindows {
public:
    void registerWindow(const QString& name, QWidget* window) { windows_[name] = window; }
    QWidget* window(const QString& name) const { return windows_.value(name).data(); }

    bool exists(const QString& name) const override { return window(name) != nullptr; }
    bool isVisible(const QString& name) const override;
    QRect frame(const QString& name) const override;
    void open(const QString& name) override;
    void showInfoline(const QString& name) override;
    void openDueReminders(const QString& name) override;

private:
    QHash<QString, QPointer<QWidget>> windows_;
};

// The program's one registry.
WindowRegistry& windowRegistry();
