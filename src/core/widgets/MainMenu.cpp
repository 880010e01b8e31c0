/*
 * Builds the application menu on the main window, mirrors it into the menu bars of other windows
 * and fills in the company items. Items hold no logic of their own: each carries the id of a
 * command, and triggering it runs that id through appCommands(). The core's commands are provided
 * first, then buildMainMenu creates the items, and refreshMenuItems later brings their enabled
 * state up to date from the registry. Other windows share the very same QAction objects, so a
 * change to one item shows everywhere, while followMenu keeps titles, visibility and item lists in
 * step. fillCompanyMenu relies on the fixed items that buildMainMenu puts at the end of the
 * company menu.
 */
#include "core/widgets/MainMenu.h"

#include "core/access/PrefAccess.h"
#include "core/app/ClTavo.h"
#include "core/app/Resources.h"
#include "core/company/CompanyList.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/DocumentServices.h"
#include "core/neighbours/OrderImportServices.h"
#include "core/shell/AppCommands.h"
#include "core/shell/MessageWindow.h"
#include "core/shell/ModuleWindows.h"
#include "core/state/CompanyState.h"
#include "core/ui/NewDocumentTitle.h"
#include "core/update/FeedDownload.h"
#include "core/update/UpdateCheck.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
// These dynamic properties tell refreshMenuItems what an action is: one with a command id is asked
// about in the registry, one with a company link depends only on modal windows, and one with
// neither keeps its state.
const char* commandProperty = "tavolinCommand";
const char* companyProperty = "tavolinCompanyLink";
const char* appMenuProperty = "tavolinAppMenu";

// An item that runs a command of the registry. Its key works in every window of
// the program, not only in the one whose menu bar shows it.
QAction* addCommand(QMenu* menu, const QString& title, const QString& id, const QKeySequence& key = {})
{
    QAction* a = menu->addAction(title);
    a->setProperty(commandProperty, id);
    // A standard key such as QKeySequence::Preferences can be empty on a platform that defines
    // none; the item then simply has no shortcut.
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    // The id is captured by value, since the parameter is gone by the time the item is triggered.
    QObject::connect(a, &QAction::triggered, a, [id] {
        // A modal dialog or list in front holds its records: nothing reaches around it.
        if (modalWindowInFront()) return;
        appCommands().run(id);
    });
    // Only a snapshot: if the command is provided or enabled later, the item and its key stay dead
    // until refreshMenuItems passes over it.
    a->setEnabled(appCommands().isEnabled(id) && !modalWindowInFront());
    return a;
}

// A window's own menu that shows the items of one menu of the application menu.
void followMenu(QMenu* master, QMenu* copy)
{
    copy->setTitle(master->title());
    copy->menuAction()->setVisible(master->menuAction()->isVisible());
    // The lists hold pointers, so equal means the same items in the same order. Stopping here
    // spares rebuilding the copy on each opening when nothing was added or removed.
    if (copy->actions() == master->actions()) return;
    // actions() returns a list by value, so the loop is not disturbed by the removals.
    // removeAction only detaches the action; it still belongs to the master menu.
    for (QAction* a : copy->actions()) copy->removeAction(a);
    copy->addActions(master->actions());
}

// The commands the core carries out itself; the modules provide theirs when they are wired.
void provideCoreCommands(ClApp* app)
{
    // The functions below keep c and app as plain pointers, so both objects must outlive the
    // commands in the registry.
    ClTavo* c = ClTavo::adr4c();
    AppCommands& cmd = appCommands();
    // Command id, module window name and opening method of each window. The ids must match those
    // used in buildMainMenu, and the names those asked of moduleWindows().
    struct Window {
        const char* id;
        const char* window;
        void (ClTavo::*open)();
    } windows[] = {
        {"openPersonWindow", "Personen", &ClTavo::openPersonWindow},
        {"openArtikelWindow", "Artikel", &ClTavo::openArtikelWindow},
        {"openFakturWindow", "Fakturierung", &ClTavo::openFakturWindow},
        {"openBuchungWindow", "Buchungen", &ClTavo::openBuchungWindow},
        {"openRegelWindow", "Regel", &ClTavo::openRegelWindow},
        {"openKontoWindow", "Konten", &ClTavo::openKontoWindow},
        {"openProfitWindow", "Profit", &ClTavo::openProfitWindow},
        {"openAfaWindow", "AfA", &ClTavo::openAfaWindow},
    };
    for (const Window& w : windows) {
        const QString name = QString::fromLatin1(w.window);
        // The table is local to this function, so the method pointer and the name are copied into
        // the lambdas. The second lambda is the enabling test; it is evaluated when asked, so a
        // window that comes into being later enables its item at the next refresh.
        cmd.provide(QString::fromLatin1(w.id), [c, open = w.open] { (c->*open)(); },
                    [name] { return moduleWindows().exists(name); });
    }
    // The investment views open as the other bookkeeping windows do.
    for (const char* name : {"Performance", "Assets", "Composition"}) {
        const QString window = QString::fromLatin1(name);
        // The id is built from the window name: "Assets" gives "openAssetsWindow". The lambdas get
        // their own copy of the name.
        cmd.provide(QStringLiteral("open%1Window").arg(window), [c, window] { c->loadBuchWindow(window); },
                    [window] { return moduleWindows().exists(window); });
    }
    cmd.provide(QStringLiteral("saveAll"), [c] { c->saveAll(); });
    cmd.provide(QStringLiteral("saveAllAs"), [c] { c->saveAllAs(); });
    // Saving and forgetting share one method and differ only in the argument, 0 here and 1 for
    // forgetting.
    cmd.provide(QStringLiteral("saveWindowPositions"), [c] { c->saver().saveWindowPositions(0); });
    cmd.provide(QStringLiteral("forgetWindowPositions"), [c] { c->saver().saveWindowPositions(1); });
    cmd.provide(QStringLiteral("quitNoSave"), [c] { c->quitNoSave(); });
    cmd.provide(QStringLiteral("quit"), [c] { c->quit(); });
    // Read anew at each test, so the commands that use it follow the company state without being
    // provided again.
    const auto started = [] { return companyState().timerOn != 0; };
    cmd.provide(QStringLiteral("newFileID"), [c] { c->newFileID(); }, started);
    cmd.provide(QStringLiteral("optimizePics"), [app] { app->optimizePics(); }, started);
    cmd.provide(QStringLiteral("importAuftrag"), [c] { c->importAuftrag(); },
                [] { return orderImportServices().available(); });
    cmd.provide(QStringLiteral("openMeldungen"), [] { openMeldungen(); });
    // Always enabled: without a document window it says so.
    cmd.provide(QStringLiteral("topFormularWindow"), [] {
        // A negative number means that no document window is in front; 0 and above are passed on
        // to be raised.
        const int64_t front = documentServices().frontDocument();
        if (front < 0) errBox(QStringLiteral("|Es ist kein Formular geöffnet"));
        else documentServices().raiseDocumentWindow(front);
    });
    cmd.provide(QStringLiteral("clearSyncFlags"), [c] { c->clearSyncFlags(); });
    // Without the installation's help pages there is nothing to open.
    cmd.provide(QStringLiteral("documentation"), [app] { app->documentation(); },
                [] { return !documentationPage().isEmpty(); });
    cmd.provide(QStringLiteral("homepage"), [app] { app->homepage(); });
    cmd.provide(QStringLiteral("email"), [app] { app->email(); });
    cmd.provide(QStringLiteral("emailWithData"), [app] { app->emailWithData(); }, started);
    cmd.provide(QStringLiteral("about"), [app] { app->about(); });
    // Only where the program has put its network access in place.
    cmd.provide(QStringLiteral("checkUpdate"), [] { checkUpdateCommand(); }, [] { return feedDownload() != nullptr; });
}

// Adds a window's menu item and, if a toolbar is given, puts the same action there too, so button
// and item are enabled and disabled together. A null icon or an empty tip leaves Qt's default in
// place.
QAction* addWindowItem(QMenu* menu, QToolBar* toolbar, const QString& title, const QString& id, const char* icon,
                       const QString& tip, const QKeySequence& key = {})
{
    QAction* a = addCommand(menu, title, id, key);
    if (icon) a->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    if (!tip.isEmpty()) a->setToolTip(tip);
    if (toolbar) toolbar->addAction(a);
    return a;
}
} // namespace

bool modalWindowInFront() { return QApplication::activeModalWidget() != nullptr; }

// Sets the enabled state of a menu's items and goes down into submenus. While a modal window is in
// front, command and company items are all disabled, which also silences their shortcuts, because
// Qt does not fire the key of a disabled action.
void refreshMenuItems(QMenu* menu)
{
    if (!menu) return;
    const bool modal = modalWindowInFront();
    for (QAction* a : menu->actions()) {
        const QVariant id = a->property(commandProperty);
        if (id.isValid()) a->setEnabled(!modal && appCommands().isEnabled(id.toString()));
        else if (a->property(companyProperty).isValid()) a->setEnabled(!modal);
        if (a->menu()) refreshMenuItems(a->menu());
    }
}

// Copies the menus that are in the application's bar at the moment of the call; a top-level menu
// added there afterwards does not reach windows already served.
void attachAppMenu(QMainWindow* window)
{
    // The main window is left out because its bar is the original.
    if (!clApp || !clApp->menuBar || !window || window == clApp->mainWindow.data()) return;
    // The mark on the window makes a second call do nothing; otherwise its bar would show each
    // menu twice.
    if (window->property(appMenuProperty).toBool()) return;
    window->setProperty(appMenuProperty, true);
    // Each window has menus of its own (a menu opens below its own window's bar)
    // holding the application's items themselves.
    QMenuBar* bar = window->menuBar();
    // The copy belongs to the window's bar and goes with it. Both connections have the copy at one
    // end, so they end then too and no lambda touches a deleted menu.
    for (QAction* top : clApp->menuBar->actions()) {
        QMenu* master = top->menu();
        if (!master) continue;
        auto* copy = new QMenu(bar);
        followMenu(master, copy);
        bar->addMenu(copy);
        // Title and visibility follow the application's menu (company, read-only, empty menus).
        QObject::connect(master->menuAction(), &QAction::changed, copy, [master, copy] { followMenu(master, copy); });
        QObject::connect(copy, &QMenu::aboutToShow, master, [master, copy] {
            emit master->aboutToShow();  // its items are brought up to date as when it opens itself
            followMenu(master, copy);
        });
    }
}

// Brings the items up to date without any menu being opened, which matters for shortcuts, as these
// depend on the enabled state alone. Entries without a menu pass null, which refreshMenuItems
// accepts.
void refreshMenuBar(QMenuBar* bar)
{
    if (!bar) return;
    for (QAction* a : bar->actions()) refreshMenuItems(a->menu());
}

void buildMainMenu(ClApp* app, QMenuBar* bar)
{
    // Must come before any item is created, because addCommand asks the registry at once whether
    // its command is enabled.
    provideCoreCommands(app);
    // Without a main window there is no toolbar, and addWindowItem then fills only the menu.
    QToolBar* toolbar = app->mainWindow ? app->mainWindow->toolbar() : nullptr;
    // Every top-level menu is made here so that each refreshes its items just before it opens. The
    // copies in other windows depend on this too, since they emit the master's aboutToShow.
    auto menu = [bar](const QString& title) {
        QMenu* m = bar->addMenu(title);
        QObject::connect(m, &QMenu::aboutToShow, m, [m] { refreshMenuItems(m); });
        return m;
    };

    QMenu* file = menu(QStringLiteral("Datei"));
    // Ids such as "newText", "preferences" or "openScanner" are not among the core commands above;
    // their items stay disabled until something else provides them and a refresh follows.
    app->newTextMenuItem = addCommand(file, QStringLiteral("Neuer Text"), QStringLiteral("newText"));
    app->openTextMenuItem = addCommand(file, QStringLiteral("Text öffnen …"), QStringLiteral("openText"));
    file->addSeparator();
    addCommand(file, QStringLiteral("Speichern"), QStringLiteral("saveAll"), QKeySequence::Save);
    app->saveAsMenuItem = addCommand(file, QStringLiteral("Speichern unter …"), QStringLiteral("saveAllAs"),
                                     QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    file->addSeparator();
    addCommand(file, QStringLiteral("Fensterpositionen speichern"), QStringLiteral("saveWindowPositions"));
    addCommand(file, QStringLiteral("Fensterpositionen vergessen"), QStringLiteral("forgetWindowPositions"));
    file->addSeparator();
    addCommand(file, QStringLiteral("Beenden ohne Speichern"), QStringLiteral("quitNoSave"));
    app->quitMenuItem = addCommand(file, QString(), QStringLiteral("quit"), QKeySequence(QStringLiteral("Ctrl+Q")));
    // The role is set outright because the item has no title at this point, so Qt's guess from the
    // text would find nothing to go by. On macOS the role moves the item into the application's
    // own menu.
    app->quitMenuItem->setMenuRole(QAction::QuitRole);

    QMenu* edit = menu(QStringLiteral("Bearbeiten"));
    addCommand(edit, QStringLiteral("Einstellungen …"), QStringLiteral("preferences"), QKeySequence::Preferences);

    // Kept in app, unlike the file or edit menu, because fillCompanyMenu changes its title later.
    app->functionMenu = menu(QStringLiteral("Funktionen"));
    app->newFormularMenuItem = addCommand(app->functionMenu, newRechnungItemTitle(0, QString()),
                                          QStringLiteral("neuesFormular"));
    app->newBriefMenuItem = addCommand(app->functionMenu, QStringLiteral("Neuer Brief"), QStringLiteral("neuerBrief"));
    app->functionMenu->addSeparator();
    app->importMenuItem =
        addCommand(app->functionMenu, QStringLiteral("Aufträge importieren …"), QStringLiteral("importAuftrag"));
    addCommand(app->functionMenu, QStringLiteral("Scanner …"), QStringLiteral("openScanner"));
    app->functionMenu->addSeparator();
    app->optimizePicMenuItem =
        addCommand(app->functionMenu, QStringLiteral("Bilder optimieren"), QStringLiteral("optimizePics"));

    QMenu* windows = menu(QStringLiteral("Fenster"));
    addWindowItem(windows, toolbar, QStringLiteral("Personen"), QStringLiteral("openPersonWindow"),
                  "x-office-address-book", QStringLiteral("Personen/Firmen-Fenster öffnen"),
                  QKeySequence(QStringLiteral("Ctrl+1")));
    addWindowItem(windows, toolbar, QStringLiteral("Artikel"), QStringLiteral("openArtikelWindow"), "package-x-generic",
                  QStringLiteral("Artikel-Fenster öffnen"), QKeySequence(QStringLiteral("Ctrl+2")));
    addWindowItem(windows, toolbar, QStringLiteral("Fakturierung"), QStringLiteral("openFakturWindow"),
                  "x-office-document", QStringLiteral("Fakturierungs-Fenster öffnen"),
                  QKeySequence(QStringLiteral("Ctrl+3")));
    addWindowItem(windows, toolbar, QStringLiteral("Buchungen"), QStringLiteral("openBuchungWindow"),
                  "accessories-calculator", QStringLiteral("Buchungs-Fenster öffnen"),
                  QKeySequence(QStringLiteral("Ctrl+4")));
    addWindowItem(windows, nullptr, QStringLiteral("Automatische Buchungen"), QStringLiteral("openRegelWindow"), nullptr,
                  QString());
    addWindowItem(windows, nullptr, QStringLiteral("Konten"), QStringLiteral("openKontoWindow"), nullptr, QString());
    addWindowItem(windows, nullptr, QStringLiteral("Kontengruppen/Gewinn"), QStringLiteral("openProfitWindow"), nullptr,
                  QString());
    addWindowItem(windows, nullptr, QStringLiteral("AfA"), QStringLiteral("openAfaWindow"), nullptr, QString());
    // The same names and the same id pattern as in provideCoreCommands. A name added in only one
    // of the two places gives an item without a command or a command without an item.
    for (const char* name : {"Performance", "Assets", "Composition"})
        addWindowItem(windows, nullptr, QString::fromLatin1(name), QStringLiteral("open%1Window").arg(QLatin1String(name)),
                      nullptr, QString());
    windows->addSeparator();
    addCommand(windows, QStringLiteral("Formular nach vorne"), QStringLiteral("topFormularWindow"));
    addCommand(windows, QStringLiteral("Meldungen"), QStringLiteral("openMeldungen"));

    // The company items go before the last three, fixed items.
    app->mandantMenu = menu(QStringLiteral("Mandant"));
    // This separator is the first of the three fixed items and the point before which companies
    // are inserted. Adding or removing a fixed item here means changing the count in
    // fillCompanyMenu as well.
    app->mandantMenu->addSeparator();
    app->newMandantMenuItem =
        addCommand(app->mandantMenu, QStringLiteral("Mandanten bearbeiten …"), QStringLiteral("mandantAnpassen"));
    app->newFileIdMenuItem = addCommand(app->mandantMenu, QStringLiteral("Neue Datei-ID …"), QStringLiteral("newFileID"));
    app->newFileIdMenuItem->setVisible(false);  // shown once a company has started

    app->netzwerkMenu = menu(QStringLiteral("Netzwerk"));
    app->clearSyncMenuItem =
        addCommand(app->netzwerkMenu, QStringLiteral("Sync-Flags zurücksetzen …"), QStringLiteral("clearSyncFlags"));

    QMenu* help = menu(QStringLiteral("Hilfe"));
    addCommand(help, QStringLiteral("Dokumentation"), QStringLiteral("documentation"));
    addCommand(help, QStringLiteral("Änderungen"), QStringLiteral("changes"));
    help->addSeparator();
    addCommand(help, QStringLiteral("Homepage"), QStringLiteral("homepage"));
    addCommand(help, QStringLiteral("E-Mail an den Support"), QStringLiteral("email"));
    addCommand(help, QStringLiteral("Daten an den Support senden …"), QStringLiteral("emailWithData"));
    help->addSeparator();
    addCommand(help, QStringLiteral("Nach Updates suchen …"), QStringLiteral("checkUpdate"));
    app->aboutMenuItem = addCommand(help, QString(), QStringLiteral("about"));
    app->aboutMenuItem->setMenuRole(QAction::AboutRole);
}

// Rebuilds the company items from scratch, so it can be called again whenever the companies or the
// open one change. buildMainMenu must have run before; without a company menu only the functions
// menu's title is set.
void fillCompanyMenu(ClApp* app)
{
    if (app->functionMenu) app->functionMenu->setTitle(functionsMenuTitle());
    QMenu* menu = app->mandantMenu;
    if (!menu) return;
    // The last three items are fixed; everything before them is a company.
    while (menu->actions().size() > 3) {
        QAction* first = menu->actions().constFirst();
        menu->removeAction(first);
        // removeAction does not delete, so the old item is deleted here. A deleted QAction also
        // drops out of every other menu that shows it, so no window's copy keeps a stale pointer.
        delete first;
    }
    menu->setTitle(companyMenuTitle());
    // Each company goes directly before the separator and thus after the ones inserted earlier,
    // which keeps the order of the list: A, then B, then the separator.
    QAction* before = menu->actions().constFirst();
    for (const CompanyMenuItem& item : companyMenuItems()) {
        auto* a = new QAction(item.title, menu);
        a->setProperty(companyProperty, qlonglong(item.link));
        a->setCheckable(true);
        a->setChecked(item.current);
        // Copied because the list and its items are gone when the lambda runs.
        const int64_t link = item.link;
        // After the menu has closed: the switch closes windows and starts another company.
        QObject::connect(a, &QAction::triggered, ClTavo::adr4c(), [link] {
            if (!modalWindowInFront()) ClTavo::adr4c()->changeMandant(link);
        }, Qt::QueuedConnection);
        menu->insertAction(before, a);
    }
    // New actions start out enabled, and a company change can affect the tests of other commands,
    // so the whole bar is refreshed.
    refreshMenuBar(app->menuBar);
}
