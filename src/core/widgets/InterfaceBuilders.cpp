/*
 * Finds the code that builds an interface by its name and runs it. buildInterface asks the module
 * builders first, which accept any owner; for the rest the owner must be a ClApp, and the built-in
 * "All" and "Main" come before the builders added by registerInterfaceBuilder. An unknown name
 * gives an empty list. Adding a builder under a name already present in its table replaces the
 * earlier one.
 */
#include "core/widgets/InterfaceBuilders.h"

#include "core/app/ClTavo.h"
#include "core/shell/MessageWindow.h"
#include "core/shell/ModuleWindows.h"
#include "core/state/Globals.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClErrorWindow.h"
#include "core/widgets/ClMainWindow.h"
#include "core/widgets/ClTimebarWindow.h"
#include "core/widgets/MainMenu.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// A static inside a function is made on first use, so builders can be added even during static
// initialisation, whatever the order.
QHash<QString, std::function<QList<QObject*>(ClApp*)>>& registeredBuilders()
{
    static QHash<QString, std::function<QList<QObject*>(ClApp*)>> builders;
    return builders;
}

// The shared windows of the application object.
QList<QObject*> buildAll(ClApp* app)
{
    app->ErrorWin = new ClErrorWindow;
    app->timebar = new ClTimebarWindow;
    // Called only after both window pointers are set, so they are in place while it runs.
    app->awakeFromNib();
    return {app->ErrorWin.data(), app->timebar.data()};
}

// The main window with the application menu.
QList<QObject*> buildMain(ClApp* app)
{
    auto* window = new ClMainWindow;
    app->mainWindow = window;
    QMenuBar* bar = window->menuBar();
    app->menuBar = bar;
    ClTavo* controller = ClTavo::adr4c();

    // The menu has to be built before the two calls below fill it and switch its diagnostic items.
    buildMainMenu(app, bar);
    app->fillAppMenu();
    app->showDiagnosticItems(g.master);

    // Context menu of list headers; its two items get their target when shown.
    app->headerContextMenuOutlet = new QMenu(window);
    app->headerContextMenuOutlet->addAction(QStringLiteral("Spalten verwalten …"));
    app->headerContextMenuOutlet->addAction(QStringLiteral("Spaltenfarbe entfernen"));

    // Runs last, with the main window, its menus and the header context menu in place. Only the
    // window is returned, as the menu bar and the context menu are its children.
    controller->awakeFromNib();
    return {window};
}

} // namespace

namespace {
QHash<QString, InterfaceBuilder>& moduleBuilders()
{
    static QHash<QString, InterfaceBuilder> builders;
    return builders;
}
} // namespace

void addInterfaceBuilder(const QString& name, InterfaceBuilder builder) { moduleBuilders().insert(name, std::move(builder)); }

QList<QObject*> buildInterface(const QString& name, QObject* owner)
{
    // Looked up before the cast, so a module's builder also works for an owner that is not the
    // application object.
    if (auto it = moduleBuilders().constFind(name); it != moduleBuilders().constEnd()) return (*it)(owner);
    auto* app = qobject_cast<ClApp*>(owner);
    if (!app) return {};
    if (name == QLatin1String("All")) return buildAll(app);
    if (name == QLatin1String("Main")) return buildMain(app);
    // "Listbox" holds the shared dialogs and pick lists, which the list framework adds.
    if (auto it = registeredBuilders().constFind(name); it != registeredBuilders().constEnd()) return (*it)(app);
    return {};
}

void registerInterfaceBuilder(const QString& name, std::function<QList<QObject*>(ClApp* app)> build)
{
    registeredBuilders().insert(name, std::move(build));
}
