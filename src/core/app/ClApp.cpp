/*
 * Runs the application object: it sees events before their receivers do, drives the periodic tick
 * and handles the shared windows. notify() keeps the modifier keys in g, where other code can read
 * them without an event at hand. awakeFromNib() starts the timer; timer() then refreshes the date,
 * runs the controller and checks the age of the last save. At quit the windows are asked first,
 * and the user defaults are saved only when none refuses. Windows and menu items are set from
 * outside and may be null, so most methods check them before use.
 */
#include "core/app/ClApp.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/ClMainWindow.h"
#include "core/app/WindowFrame.h"
#include "core/app/ClTavo.h"
#include "core/app/Globals.h"
#include "core/app/InitGlobals.h"
#include "core/app/Installation.h"
#include "core/app/InterfaceBuilders.h"
#include "core/app/Power.h"
#include "core/app/VersionText.h"
#include "core/messages/ClErrorWindow.h"
#include "core/messages/ClTimebarWindow.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "platform/PowerMonitor.h"
#include "platform/Prompter.h"
#include "platform/Workspace.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputEvent>
#include <QMenu>
#include <QPalette>
#include <QWidget>

// Set by the constructor and cleared by the destructor, so code that may run outside that span has
// to check it for null.
ClApp* clApp = nullptr;

QString versionTitle() { return fmt(QStringLiteral("%@ %@"), g.progName, versionText(g.progVersion, g.betaBuild)); }

// The first candidate that is an existing folder wins: the environment variable, the installed
// place, the build, then the source tree. The answer ends with a slash, so callers append names
// directly; it is empty when no candidate exists.
QString resourceFolder()
{
    // An installed program finds them in share/tavolin2; one run from its build, in the source tree.
    QString env = qEnvironmentVariable("TAVOLIN2_RESOURCES");
    QStringList candidates;
    if (!env.isEmpty()) candidates << env;
    // The program's own path is known only once an application object exists.
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/tavolin2"));
    candidates << QStringLiteral(TAVOLIN_BUILD_RESOURCES) << QStringLiteral(TAVOLIN_SOURCE_RESOURCES);
    for (const QString& c : candidates) {
        QString p = QDir::cleanPath(c);
        if (QFileInfo(p).isDir()) return p + QLatin1Char('/');
    }
    return QString();
}

ClApp::ClApp(int& argc, char** argv) : QApplication(argc, argv)
{
    clApp = this;
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(int(TickGate::period_ms));
    connect(&timer_, &QTimer::timeout, this, &ClApp::timer);
    // The window closes quit through the controller, not behind its back.
    setQuitOnLastWindowClosed(false);
}

ClApp::~ClApp()
{
    if (clApp == this) clApp = nullptr;
}

// The ticks start here and not in the constructor; isInit makes a second call do nothing.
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
    logMessage(fmt(QStringLiteral("Load Nib: %@ %lld ms"), name, t.elapsed()));
    return objects;
}

// The keys are recorded before the event is passed on, so the receiver's handler already finds the
// new state in g. Other event types leave the last state standing.
bool ClApp::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    // Qt sends this event before it tries the shortcuts. A key press used up by a shortcut may
    // never arrive as KeyPress, and its action still finds the current modifiers.
    case QEvent::ShortcutOverride: {
        // Option is Alt, Command is Ctrl, Control is Meta; there is no Function key.
        Qt::KeyboardModifiers m = static_cast<QInputEvent*>(event)->modifiers();
        g.optionKey = m.testFlag(Qt::AltModifier);
        g.commandKey = m.testFlag(Qt::ControlModifier);
        g.controlKey = m.testFlag(Qt::MetaModifier);
        g.shiftKey = m.testFlag(Qt::ShiftModifier);
        g.functionKey = 0;
        g.masterOptionKey = g.optionKey && g.master;
        break;
    }
    default:
        break;
    }
    return QApplication::notify(receiver, event);
}

// The order matters: g.date is renewed before the controller's tick, so the work done there sees
// the current day. The gate comes after the two cheap conditions, so a tick refused by them does
// not reach it.
void ClApp::timer()
{
    if (!g.timerOn || g.timebarActive) return;
    if (!tick_.gate.pass(msClock())) return;

    ++tick_.counter;
    // Counting from -1 makes the first working tick number 0, which is logged. At four ticks a
    // second the next line follows after 1200 / 4 = 300 seconds.
    if (tick_.counter % 1200 == 0) logMessage(fmt(QStringLiteral("Timer Loop = %ld"), tick_.counter));

    g.date = todayDayNumber();
    // A clock set back gives a smaller day number and is passed over; lastDay keeps the highest
    // day seen.
    if (g.date > tick_.lastDay) {
        logMessage(fmt(QStringLiteral("g.date = %@"), dayNumberText(g.date, 2)));
        // Only a real change of day shortens the protocol, never the first tick.
        if (tick_.lastDay != 0) closeProtocol();
        tick_.lastDay = g.date;
    }

    ClTavo::adr4c()->timer();

    if (!tick_.welcomeDone) {
        tick_.welcomeDone = true;
        showTimebar(QStringLiteral("Willkommen"), 1);
        if (timebar) timebar->hideTimebar(QStringLiteral("Willkommen End"));
        if (mainWindow) {
            mainWindow->raise();
            mainWindow->activateWindow();
        }
    }

    int64_t now = nowLocalSeconds();
    // Zero means that there is no save to measure from. With lastSave at 100000 the warning comes
    // from 186401 on, since exactly 24 hours do not yet count.
    if (g.lastSave != 0 && now > g.lastSave + 86400) {
        errList(QStringLiteral("Die Daten wurden seit 24 Stunden nicht gesichert! Sie sollten die automatische "
                               "Sicherung einschalten oder manuell speichern."),
                QColor(Qt::red));
        // Starts a new span of 24 hours, or the warning would return at each tick.
        g.lastSave = now;
    }

    readDiagnosticSwitches(true);
    if (clearSyncMenuItem) clearSyncMenuItem->setVisible(g.master);
    // Judged by the window colour actually in use: lightness runs from 0 to 255, and the lower
    // half counts as dark.
    g.darkMode = palette().color(QPalette::Window).lightness() < 128;
}

// A window with the property modulName gets its stored frame when the preference OpenDefaultPos is
// on: "Person" reads the key "PersonFrame". A missing or invalid frame leaves the geometry alone.
// Both geometry and opacity are set before show(), so the window does not appear and then jump.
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

// Stops at the first window that refuses. Those before it in the list are closed already and stay
// closed, although the quit is cancelled.
bool ClApp::closeAllOwnWindows()
{
    // Closing changes the window list, so walk a snapshot and skip windows gone meanwhile.
    QList<QPointer<QWidget>> windows;
    // The main window carries the menu and goes with the program itself.
    for (QWidget* w : topLevelWidgets())
        if (w->isVisible() && w != mainWindow.data()) windows.append(w);
    for (const QPointer<QWidget>& w : windows) {
        if (!w || !w->isVisible()) continue;
        if (!w->close()) return true;
    }
    return false;
}

// A refusal returns before the user defaults are saved. A failed save is reported but does not
// hold up the quit.
int ClApp::applicationShouldTerminate()
{
    if (closeAllOwnWindows()) return 0;
    if (saveUserDefaults_ && !saveUserDefaults_()) errBox(QStringLiteral("savePlist Error"));
    return 1;
}

void ClApp::fillAppMenu()
{
    if (aboutMenuItem) aboutMenuItem->setText(fmt(QStringLiteral("Über %@..."), g.progName));
    if (hideMenuItem) hideMenuItem->setText(fmt(QStringLiteral("%@ ausblenden"), g.progName));
    if (quitMenuItem) quitMenuItem->setText(fmt(QStringLiteral("%@ beenden"), g.progName));
}

// The active window is preferred; otherwise the first visible match in Qt's list is taken, which
// says nothing about which one lies on top. cast() accepts subclasses of windowClass too.
QWidget* ClApp::getTopDialog(const QMetaObject* windowClass)
{
    QWidget* active = activeWindow();
    if (active && active->isVisible() && windowClass->cast(active)) return active;
    for (QWidget* w : topLevelWidgets())
        if (w->isVisible() && windowClass->cast(w)) return w;
    return nullptr;
}

// The text reaches the protocol even when there is no message window.
void ClApp::errList(const QString& text, const QColor& color)
{
    if (ErrorWin) {
        ErrorWin->setWindowTitle(fmt(QStringLiteral("%@ %@ / Information"), g.progName,
                                     versionText(g.progVersion, g.betaBuild)));
        ErrorWin->setText(text, color);
        ErrorWin->show();
        ErrorWin->raise();
    }
    logMessage(text);
}

void ClApp::openMeldungen()
{
    if (!ErrorWin) return;
    ErrorWin->show();
    ErrorWin->raise();
}

// The answer is null when no time bar has been set, so callers must check it.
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
    prompter().message(versionTitle(), g.versionLine);
}

void ClApp::documentation() { openDocumentation(); }

void ClApp::homepage()
{
    QUrl url(installation::homepage());
    // An address with another scheme, or an empty one, is ignored without a message.
    if (url.scheme() == QLatin1String("https")) workspace().open(url);
}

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
    // The callback captures nothing, so it does not depend on this object's lifetime. A null
    // monitor gives false.
    return monitor && monitor->registerForSystemPower([](uint32_t m) { return powerCallback(m); });
}

void openDocumentation()
{
    QString folder = resourceFolder() + (g.german ? QStringLiteral("Dokumentation") : QStringLiteral("Documentation"));
    QString page = folder + (g.german ? QStringLiteral("/Dokumentation.html") : QStringLiteral("/Documentation.html"));
    QFileInfo fi(page);
    // QFileInfo gives size 0 for a missing file, so a missing page and an empty one both end in
    // the message below.
    if (QFileInfo(folder).isDir() && fi.size() > 0) {
        workspace().open(QUrl::fromLocalFile(fi.absoluteFilePath()));
        return;
    }
    errBox(loc(QStringLiteral("||Folder 'Documentation' not found")));
}
