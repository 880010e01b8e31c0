#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// Builds the windows and menus of an interface by its name ("All", "Listbox",
// "Main", ...) with its owner, and answers the top-level objects made.
QList<QObject*> buildInterface(const QString& name, QObject* owner);

class ClApp;
// An interface that a library above the core builds (the list framework's
// "Listbox" with the shared dialogs and pick lists); registered before the
// program loads it.
void registerInterfaceBuilder(const QString& name, std::function<QList<QObject*>(ClApp* app)> build);
