#include "framework/widgets/ClMyWindow.h"

#include <QCloseEvent>

void ClMyWindow::closeEvent(QCloseEvent* event)
{
    if (windowShouldClose()) event->accept();
    else event->ignore();
}
