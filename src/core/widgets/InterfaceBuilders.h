#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// Builds the windows and menus of an interface by its name ("All", "Listbox",
// "Main", ...) with its owner, and answers the top-level objects made.
QList<QObject*> buildInterface(const QString& name, QObject* owner);

// The interface of a module's windows ("Person", ...) is built by the
// module's windows library, which adds its builder before the company starts.
using InterfaceBuilder = std::function<QList<QObject*>(QObject* owner)>;
void addInterfaceBuilder(const QString& name, InterfaceBuilder builder);
