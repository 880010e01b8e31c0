/*
 * Shows the program's name, its version and a status line in the centre of the main window, and
 * turns a close of that window into a request to quit.
 */
#include "core/app/ClMainWindow.h"

#include "core/app/ClApp.h"
#include "core/app/Globals.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

ClMainWindow::ClMainWindow(QWidget* parent) : QMainWindow(parent), status_(new QLabel(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(g.progName);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(g.progName, central);
    QFont f = title->font();
    // Doubles whatever size the default font has, so the title keeps its proportion to the other
    // labels.
    f.setPointSizeF(f.pointSizeF() * 2);
    f.setBold(true);
    title->setFont(f);
    auto* version = new QLabel(g.versionLine, central);
    status_->setText(QStringLiteral("Kein Mandant geöffnet."));
    layout->addStretch();
    for (QLabel* l : {title, version, status_}) {
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    }
    layout->addStretch();
    setCentralWidget(central);
    resize(640, 400);
}

void ClMainWindow::closeEvent(QCloseEvent* e)
{
    // Closing the main window means quitting; the quit path asks the other windows.
    e->ignore();
    // The trigger is queued so that quitting starts after this close event has been handled, not
    // inside it. Without a quit item the close is just ignored.
    if (clApp && clApp->quitMenuItem)
        QMetaObject::invokeMethod(clApp->quitMenuItem, &QAction::trigger, Qt::QueuedConnection);
}
