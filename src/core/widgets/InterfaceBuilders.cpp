#include "core/widgets/InterfaceBuilders.h"

#include "core/app/ClTavo.h"
#include "core/shell/MessageWindow.h"
#include "core/shell/ModuleWindows.h"
#include "core/state/Globals.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClErrorWindow.h"
#include "core/widgets/ClMainWindow.h"
#include "core/widgets/ClTimebarWindow.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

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
    app->awakeFromNib();
    return {app->ErrorWin.data(), app->timebar.data()};
}

// The main window with the menu bar, as the Linux desktop has it: "Datei"
// with saving and quitting, "Netzwerk", "Hilfe" with the about item.
QList<QObject*> buildMain(ClApp* app)
{
    auto* window = new ClMainWindow;
    app->mainWindow = window;
    QMenuBar* bar = window->menuBar();
    app->menuBar = bar;
    ClTavo* controller = ClTavo::adr4c();

    QMenu* file = bar->addMenu(QStringLiteral("Datei"));
    QAction* save = file->addAction(QStringLiteral("Speichern"), controller, &ClTavo::saveAll);
    save->setShortcut(QKeySequence::Save);
    QAction* saveAs = file->addAction(QStringLiteral("Speichern unter …"), controller, &ClTavo::saveAllAs);
    saveAs->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    file->addSeparator();
    file->addAction(QStringLiteral("Fensterpositionen speichern"), controller,
                    [controller] { controller->saver().saveWindowPositions(0); });
    file->addAction(QStringLiteral("Fensterpositionen vergessen"), controller,
                    [controller] { controller->saver().saveWindowPositions(1); });
    file->addSeparator();
    app->newFileIdMenuItem = file->addAction(QStringLiteral("Neue Datei-ID …"), controller, &ClTavo::newFileID);
    app->newFileIdMenuItem->setVisible(false);  // shown once a company has started
    app->optimizePicMenuItem = file->addAction(QStringLiteral("Bilder optimieren"), app, &ClApp::optimizePics);
    file->addSeparator();
    file->addAction(QStringLiteral("Beenden ohne Speichern"), controller, &ClTavo::quitNoSave);
    app->quitMenuItem = file->addAction(QString(), controller, &ClTavo::quit);
    app->quitMenuItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    app->quitMenuItem->setMenuRole(QAction::QuitRole);

    // The module windows, from the menu and the main window's toolbar.
    QMenu* windows = bar->addMenu(QStringLiteral("Fenster"));
    QAction* persons = windows->addAction(QIcon::fromTheme(QStringLiteral("x-office-address-book")),
                                          QStringLiteral("Personen"), controller,
                                          [] { moduleWindows().open(QStringLiteral("Personen")); });
    persons->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
    persons->setToolTip(QStringLiteral("Personen/Firmen-Fenster öffnen"));
    window->toolbar()->addAction(persons);
    QAction* articles = windows->addAction(QIcon::fromTheme(QStringLiteral("package-x-generic")),
                                           QStringLiteral("Artikel"), controller,
                                           [] { moduleWindows().open(QStringLiteral("Artikel")); });
    articles->setShortcut(QKeySequence(QStringLiteral("Ctrl+2")));
    articles->setToolTip(QStringLiteral("Artikel-Fenster öffnen"));
    window->toolbar()->addAction(articles);

    app->netzwerkMenu = bar->addMenu(QStringLiteral("Netzwerk"));
    app->clearSyncMenuItem = app->netzwerkMenu->addAction(QStringLiteral("Sync-Flags zurücksetzen …"), controller,
                                                          &ClTavo::clearSyncFlags);

    QMenu* help = bar->addMenu(QStringLiteral("Hilfe"));
    help->addAction(QStringLiteral("Dokumentation"), app, &ClApp::documentation);
    help->addAction(QStringLiteral("Meldungen"), app, [] { openMeldungen(); });
    help->addSeparator();
    help->addAction(QStringLiteral("Homepage"), app, &ClApp::homepage);
    help->addAction(QStringLiteral("E-Mail an den Support"), app, &ClApp::email);
    help->addAction(QStringLiteral("Daten an den Support senden …"), app, &ClApp::emailWithData);
    help->addSeparator();
    app->aboutMenuItem = help->addAction(QString(), app, &ClApp::about);
    app->aboutMenuItem->setMenuRole(QAction::AboutRole);
    app->fillAppMenu();
    app->showDiagnosticItems(g.master);

    // Context menu of list headers; its two items get their target when shown.
    app->headerContextMenuOutlet = new QMenu(window);
    app->headerContextMenuOutlet->addAction(QStringLiteral("Spalten verwalten …"));
    app->headerContextMenuOutlet->addAction(QStringLiteral("Spaltenfarbe entfernen"));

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
