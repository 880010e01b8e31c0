#include "framework/widgets/ClMyWindow.h"

#include "core/widgets/MainMenu.h"

#include <QCloseEvent>
#include <QShowEvent>

void ClMyWindow::closeEvent(QCloseEvent* event)
{
    if (windowShouldClose()) event->accept();
    else event->ignore();
}

void ClMyWindow::showEvent(QShowEvent* event)
{
    // The menu is built before the first window shows; a window made earlier gets it now.
    attachAppMenu(this);
    QMainWindow::showEvent(event);
}
