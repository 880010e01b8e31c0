/*
 * Builds the application's windows and menus in code and hangs them on the ClApp object.
 * buildInterface() picks the builder by name; each builder creates its objects, stores them in the
 * application's members, calls awakeFromNib() once they exist, and returns its main objects. The
 * state set by initGlobals() must be ready before, because the program name and g.master are read
 * while building.
 */
#include "core/app/InterfaceBuilders.h"

#include "core/app/ClApp.h"
#include "core/app/ClMainWindow.h"
#include "core/app/ClTavo.h"
#include "core/app/Globals.h"
#include "core/messages/ClErrorWindow.h"
#include "core/messages/ClTimebarWindow.h"
#include "core/neighbours/SyncServices.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The shared windows of the application object.
QList<QObject*> buildAll(ClApp* app)
{
    app->ErrorWin = new ClErrorWindow;
    app->timebar = new ClTimebarWindow;
    // Runs after both windows are stored, so it can already reach them through the application's
    // members.
    app->awakeFromNib();
    return {app->ErrorWin.data(), app->timebar.data()};
}

// The main menu and the application controller.
QList<QObject*> buildMain(ClApp* app)
{
    auto* window = new ClMainWindow;
    app->mainWindow = window;
    QMenuBar* bar = window->menuBar();
    app->menuBar = bar;

    QMenu* appMenu = bar->addMenu(g.progName);
    // The about, hide and quit items are created with empty text; fillAppMenu() is called only
    // when all three exist.
    app->aboutMenuItem = appMenu->addAction(QString(), app, &ClApp::about);
    app->aboutMenuItem->setMenuRole(QAction::AboutRole);
    appMenu->addSeparator();
    app->hideMenuItem = appMenu->addAction(QString(), app, [] {
        // Hidden windows are passed over, because showMinimized() would bring them up in the
        // taskbar.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->showMinimized();
    });
    app->hideMenuItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    app->quitMenuItem = appMenu->addAction(QString(), ClTavo::adr4c(), &ClTavo::quit);
    app->quitMenuItem->setShortcut(QKeySequence::Quit);
    app->quitMenuItem->setMenuRole(QAction::QuitRole);
    app->fillAppMenu();

    ClTavo* controller = ClTavo::adr4c();
    QMenu* file = bar->addMenu(QStringLiteral("Ablage"));
    QAction* save = file->addAction(QStringLiteral("Sichern"), controller, &ClTavo::saveAll);
    save->setShortcut(QKeySequence::Save);
    file->addAction(QStringLiteral("Sichern unter..."), controller, &ClTavo::saveAllAs);
    file->addSeparator();
    // The controller is also the connection's context object, so the lambda is not called once the
    // controller is gone. Argument 0 saves the positions, 1 forgets them.
    file->addAction(QStringLiteral("Fensterpositionen sichern"), controller, [controller] {
        controller->saver().saveWindowPositions(0);
    });
    file->addAction(QStringLiteral("Fensterpositionen vergessen"), controller, [controller] {
        controller->saver().saveWindowPositions(1);
    });
    file->addSeparator();
    file->addAction(QStringLiteral("Ende ohne Sichern"), controller, &ClTavo::quitNoSave);

    app->netzwerkMenu = bar->addMenu(QStringLiteral("Netzwerk"));
    app->clearSyncMenuItem = app->netzwerkMenu->addAction(QStringLiteral("Sync-Flags zurücksetzen..."),
                                                          ClTavo::adr4c(), &ClTavo::clearSyncFlags);
    // Read once, at building time; a later change of g.master does not reach this item from here.
    app->clearSyncMenuItem->setVisible(g.master);

    QMenu* help = bar->addMenu(QStringLiteral("Hilfe"));
    help->addAction(QStringLiteral("Meldungen"), app, &ClApp::openMeldungen);
    help->addAction(QStringLiteral("Dokumentation"), app, &ClApp::documentation);
    help->addSeparator();
    help->addAction(QStringLiteral("Homepage"), app, &ClApp::homepage);
    help->addAction(QStringLiteral("E-Mail an den Support"), app, &ClApp::email);

    // Context menu of list headers; its two items get their target when shown.
    app->headerContextMenuOutlet = new QMenu(window);
    app->headerContextMenuOutlet->addAction(QStringLiteral("Spalten verwalten..."));
    app->headerContextMenuOutlet->addAction(QStringLiteral("Spaltenfarbe entfernen"));

    // Comes last, so the menus and the application's pointers to them are in place when the
    // controller sets itself up.
    ClTavo::adr4c()->awakeFromNib();
    return {window, ClTavo::adr4c()};
}

} // namespace

// An owner that is not a ClApp and an unknown name both give an empty list, so the caller cannot
// tell them apart. Each call builds anew: a second "Main" would create another window and redirect
// the application's pointers to it.
QList<QObject*> buildInterface(const QString& name, QObject* owner)
{
    auto* app = qobject_cast<ClApp*>(owner);
    if (!app) return {};
    if (name == QLatin1String("All")) return buildAll(app);
    if (name == QLatin1String("Main")) return buildMain(app);
    // "Listbox" holds the shared pick lists, which the list framework adds.
    return {};
}
