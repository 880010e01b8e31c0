#include "core/widgets/ClApp.h"

#include "core/access/PrefAccess.h"
#include "core/app/AppTick.h"
#include "core/app/ClTavo.h"
#include "core/app/InitGlobals.h"
#include "core/app/Power.h"
#include "core/app/Resources.h"
#include "core/app/SignalQuit.h"
#include "core/app/TickGate.h"
#include "core/app/VersionText.h"
#include "core/app/WindowFrame.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/settings/Installation.h"
#include "core/state/Globals.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/ui/NewDocumentTitle.h"
#include "core/widgets/ClErrorWindow.h"
#include "core/widgets/ClMainWindow.h"
#include "core/widgets/ClTimebarWindow.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/MainMenu.h"
#include "core/widgets/MenuVisibility.h"
#include "platform/PowerMonitor.h"
#include "platform/Prompter.h"
#include "platform/Workspace.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QInputEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <utility>

ClApp* clApp = nullptr;

UiState& uiState()
{
    static UiState none;
    return clApp ? clApp->ui : none;
}

ClApp::ClApp(int& argc, char** argv) : QApplication(argc, argv)
{
    clApp = this;
    resetUiState();
    useGerman();
    useIconTheme();
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(int(TickGate::period_ms));
    connect(&timer_, &QTimer::timeout, this, [] { appTick().run(); });
    // A modal window coming or going enables or disables the menu's items, and so their keys.
    connect(this, &QGuiApplication::focusWindowChanged, this, [this] { refreshMenuBar(menuBar); });
    // The window closes quit through the controller, not behind its back.
    setQuitOnLastWindowClosed(false);
}

ClApp::~ClApp()
{
    // The menu goes with the main window below; focus changes meanwhile must not reach it.
    disconnect(this, &QGuiApplication::focusWindowChanged, this, nullptr);
    // The shared windows go before the application object that they need.
    for (const QPointer<QObject>& o : std::exchange(topLevel_, {})) delete o.data();
    if (clApp == this) clApp = nullptr;
}

void ClApp::resetUiState()
{
    ui = UiState();
    ui.darkMode = paletteIsDark();
}

void ClApp::followAppearance() { ui.darkMode = paletteIsDark(); }

void ClApp::useGerman()
{
    // Dates, numbers and Qt's dialogs follow the program, never the system's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    qtTextsInGerman_ = qtTexts_.load(QStringLiteral("qtbase_de"), folder) && installTranslator(&qtTexts_);
    if (!qtTextsInGerman_) qWarning("Qt's German texts (qtbase_de) are missing in %s", qPrintable(folder));
}

QString ClApp::installedIconTheme() { return QStringLiteral("Adwaita"); }

void ClApp::useIconTheme()
{
    // Themes are looked for where the desktop keeps them, also where no desktop
    // says so (the platform's search path may hold only the resources).
    QStringList paths = QIcon::themeSearchPaths();
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    QStringList dataDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dataDirs.isEmpty()) dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    QStringList wanted = {dataHome + QStringLiteral("/icons"), QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString& d : dataDirs) wanted << QDir(d).filePath(QStringLiteral("icons"));
    for (const QString& w : wanted)
        if (!paths.contains(w) && QFileInfo(w).isDir()) paths << w;
    QIcon::setThemeSearchPaths(paths);

    const QString ours = installedIconTheme();
    bool installed = false;
    for (const QString& p : paths) installed |= QFileInfo::exists(QDir(p).filePath(ours + QStringLiteral("/index.theme")));
    if (!installed) return;  // the style's own pictures stand in
    // "hicolor" holds only the programs' own icons: it is no theme to draw actions with.
    const QString desktop = QIcon::themeName();
    if (desktop.isEmpty() || desktop == QLatin1String("hicolor")) QIcon::setThemeName(ours);
    // Where the desktop's theme lacks an icon, ours draws it.
    else QIcon::setFallbackThemeName(ours);
}

void ClApp::awakeFromNib()
{
    if (isInit) return;
    isInit = true;
    logMessage(QStringLiteral("ClApp awakeFromNib"));
    // Qt timers also fire inside modal dialogs and menus, as the tick needs.
    timer_.start();
}

QList<QObject*> ClApp::loadNib(const QString& name, QObject* owner)
{
    QElapsedTimer t;
    t.start();
    QList<QObject*> objects = buildInterface(name, owner);
    for (QObject* o : objects) topLevel_.append(o);
    logMessage(fmt(QStringLiteral("Load Nib: %@ %lld ms"), name, t.elapsed()));
    return objects;
}

bool ClApp::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride: {
        // Option is Alt, Command is Ctrl, Control is Meta; there is no Function key.
        Qt::KeyboardModifiers m = static_cast<QInputEvent*>(event)->modifiers();
        ui.optionKey = m.testFlag(Qt::AltModifier);
        ui.commandKey = m.testFlag(Qt::ControlModifier);
        ui.controlKey = m.testFlag(Qt::MetaModifier);
        ui.shiftKey = m.testFlag(Qt::ShiftModifier);
        ui.masterOptionKey = ui.optionKey && g.master;
        break;
    }
    default:
        break;
    }
    return QApplication::notify(receiver, event);
}

void ClApp::openWindow(QWidget* window, const QString& name)
{
    Q_UNUSED(name);
    if (!window) return;
    QString modul = window->property("modulName").toString();
    if (prefBool(KEY("OpenDefaultPos"), false) && !modul.isEmpty()) {
        QRect frame = frameFromText(prefString(Key(modul + QStringLiteral("Frame"))));
        if (frame.isValid()) window->setGeometry(frame);
    }
    window->setWindowOpacity(float(prefDouble(KEY("Transparenz"), 1.0)));
    window->show();
    window->raise();
    window->activateWindow();
}

bool ClApp::closeAllOwnWindows()
{
    // Closing changes the window list, so walk a snapshot and skip windows gone meanwhile.
    QList<QPointer<QWidget>> windows;
    // The main window carries the menu and goes with the program itself.
    for (QWidget* w : topLevelWidgets())
        if (w->isVisible() && w != mainWindow.data()) windows.append(w);
    bool refused = false;
    for (const QPointer<QWidget>& w : windows) {
        if (!w || !w->isVisible()) continue;
        // A dialog closes by its own rule and turns the event down even when
        // it went: a window refused only when it is still there.
        w->close();
        if (!w || !w->isVisible()) continue;
        refused = true;
        // Quitting on a signal, every other window still closes.
        if (!quittingOnSignal()) break;
    }
    return refused;
}

void ClApp::loadInterface(const QString& name) { loadNib(name, ClTavo::adr4c()); }

void ClApp::showCompany()
{
    if (mainWindow) mainWindow->showCompany();
    // The module windows and commands are there now: their items and keys work.
    fillCompanyMenu(this);
}

void ClApp::fillAppMenu()
{
    if (aboutMenuItem) aboutMenuItem->setText(fmt(QStringLiteral("Über %@ …"), g.progName));
    if (quitMenuItem) quitMenuItem->setText(QStringLiteral("Beenden"));
}

void ClApp::showDiagnosticItems(bool master)
{
    if (clearSyncMenuItem) clearSyncMenuItem->setVisible(master);
    if (menuBar) hideEmptyMenus(menuBar);
}

void ClApp::openTextFile(const QString& path, bool newCalc)
{
    // The editor window is built by the interface "Editor"; it opens the file itself.
    for (QObject* editor : loadNib(QStringLiteral("Editor"), this)) {
        if (editor->metaObject()->indexOfMethod("openEditorText(QString,bool)") < 0) continue;
        QMetaObject::invokeMethod(editor, "openEditorText", Q_ARG(QString, path), Q_ARG(bool, newCalc));
        if (auto* w = qobject_cast<QWidget*>(editor)) {
            w->show();
            w->raise();
        }
        return;
    }
    errBox(fmt(QStringLiteral("|„%@“ kann nicht geöffnet werden: es gibt noch keinen Text-Editor."), displayPath(path)));
}

void ClApp::setNewFileIDItem()
{
    if (newFileIdMenuItem) newFileIdMenuItem->setVisible(true);
}

void ClApp::fillMandantMenu() { fillCompanyMenu(this); }

void ClApp::setNewRechnungItem()
{
    if (newFormularMenuItem)
        newFormularMenuItem->setText(newRechnungItemTitle(prefLong(KEY("StartStatus"), 0), newFormularMenuItem->text()));
}

void ClApp::activate()
{
    if (!mainWindow) return;
    mainWindow->raise();
    mainWindow->activateWindow();
}

QWidget* ClApp::getTopDialog(const QMetaObject* windowClass)
{
    QWidget* active = activeWindow();
    if (active && active->isVisible() && windowClass->cast(active)) return active;
    for (QWidget* w : topLevelWidgets())
        if (w->isVisible() && windowClass->cast(w)) return w;
    return nullptr;
}

ClTimebarWindow* ClApp::showTimebar(const QString& text, int type)
{
    if (timebar) timebar->showTimebar(text, type);
    return timebar;
}

void ClApp::about()
{
    if (InfoWin) {
        InfoWin->show();
        InfoWin->raise();
        return;
    }
    prompter().message(versionTitle(), g.versionLine, Prompter::Style::Information);
}

void ClApp::documentation() { openDocumentation(); }

void ClApp::homepage()
{
    QUrl url(installation::homepage());
    if (url.scheme() == QLatin1String("https")) workspace().open(url);
}

void ClApp::emailWithData() { ClTavo::adr4c()->sendEmailWithFiles(ui.darkMode); }

void ClApp::optimizePics() { ClTavo::adr4c()->optimizePics(); }

void ClApp::email()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(installation::supportEmail());
    workspace().open(url);
}

bool ClApp::registerPower(PowerMonitor* monitor)
{
    power_ = monitor;
    return monitor && monitor->registerForSystemPower([](uint32_t m) { return powerCallback(m); });
}
