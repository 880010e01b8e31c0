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

void WindowRegistry::open(const QString& name)
{
    if (QWidget* w = window(name); w && clApp) clApp->openWindow(w, name);
}

void WindowRegistry::showInfoline(const QString& name)
{
    // A list window answers it as a slot of its own; others have no info line.
    QWidget* w = window(name);
    if (w && w->metaObject()->indexOfMethod("showInfoline()") >= 0) QMetaObject::invokeMethod(w, "showInfoline");
}

WindowRegistry& windowRegistry()
{
    static WindowRegistry registry;
    return registry;
}
