#include "core/widgets/WindowRegistry.h"

#include "core/widgets/ClApp.h"

bool WindowRegistry::isVisible(const QString& name) const
{
    QWidget* w = window(name);
    return w && w->isVisible();
}

QRect WindowRegistry::frame(const QString& name) const
{
    QWidget* w = window(name);
    return w ? w->geometry() : QRect();
}

namespace {
// A module window answers what it has of these as slots of its own.
bool invokeSlot(QWidget* w, const char* signature, const char* name)
{
    if (!w || w->metaObject()->indexOfMethod(signature) < 0) return false;
    return QMetaObject::invokeMethod(w, name);
}
} // namespace

void WindowRegistry::open(const QString& name)
{
    QWidget* w = window(name);
    if (!w || !clApp) return;
    invokeSlot(w, "prepareOpen()", "prepareOpen");  // what the module does each time its window opens
    clApp->openWindow(w, name);
}

void WindowRegistry::openDueReminders(const QString& name) { invokeSlot(window(name), "openDueReminders()", "openDueReminders"); }

void WindowRegistry::showInfoline(const QString& name)
{
    // A list window answers it as a slot of its own; others have no info line.
    invokeSlot(window(name), "showInfoline()", "showInfoline");
}

WindowRegistry& windowRegistry()
{
    static WindowRegistry registry;
    return registry;
}
