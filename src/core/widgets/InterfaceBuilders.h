#pragma once
#include <QList>
#include <QObject>
#include <QString>

// Builds the windows and menus of an interface by its name ("All", "Listbox",
// "Main", ...) with its owner, and answers the top-level objects made.
QList<QObject*> buildInterface(const QString& name, QObject* owner);
