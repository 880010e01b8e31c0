/*
 * Builds the main window: a fixed toolbar and a centred block of program name, version line and
 * status text. It starts with the status for no open company; showCompany later rewrites the
 * status and the window title from the company state. A request to close is not carried out here
 * but becomes a trigger of the quit menu item.
 */
#include "core/widgets/ClMainWindow.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/widgets/ClApp.h"
#include "core/text/DisplayPath.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

ClMainWindow::ClMainWindow(QWidget* parent) : QMainWindow(parent), status_(new QLabel(this)), toolbar_(new QToolBar(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    toolbar_->setObjectName(QStringLiteral("mainToolbar"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setMovable(false);
    addToolBar(toolbar_);
    setWindowTitle(g.progName);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(g.progName, central);
    QFont f = title->font();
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
    // Queued, so quitting starts from the event loop after this handler has returned, not inside
    // it. Without an application object or quit item the window just stays open.
    if (clApp && clApp->quitMenuItem)
        QMetaObject::invokeMethod(clApp->quitMenuItem, &QAction::trigger, Qt::QueuedConnection);
}

void ClMainWindow::showCompany()
{
    CompanyState& company = companyState();
    QString name;
    // The loop does not stop at a match, so the last entry with the open company's Link gives the
    // name; with no match the name stays empty.
    for (const Value& v : company.mandantArray)
        if (dicLong(v.toDict(), KEY("Link")) == company.mandantLink) name = dicString(v.toDict(), KEY("Name"));
    // One arg call for all three values, so a percent sign in the name or path is not taken for a
    // placeholder. The read-only note also appears when lockFd is negative, even if the company is
    // not marked read-only.
    status_->setText(QStringLiteral("Mandant „%1“\n%2%3")
                         .arg(name, displayPath(company.dataPath),
                              company.readOnly || tavo.lockFd < 0 ? QStringLiteral("\n! Nur Lesen !") : QString()));
    setWindowTitle(QStringLiteral("%1 – %2").arg(g.progName, name));
}
