#pragma once
#include <QIcon>

// The program's icon: the application's window icon where the desktop gave
// one, else the program's own mark.
QIcon programIcon();
