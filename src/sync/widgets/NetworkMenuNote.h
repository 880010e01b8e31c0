#pragma once
#include <QString>

class QMenu;

// The network menu's note as its first item, greyed out; an empty note hides it.
void showNetworkMenuNote(QMenu* menu, const QString& note);
