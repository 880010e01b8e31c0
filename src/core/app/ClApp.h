#pragma once
#include "core/app/TickGate.h"

#include <QApplication>
#include <QColor>
#include <QPointer>
#include <QTimer>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class ClErrorWindow;
class ClTimebarWindow;
class ClMainWindow;
class PowerMonitor;

// The application object: owns the shared windows, runs the 0.25 s tick and
// records the modifier keys of every event.
class ClApp : public QApplication {
    Q_OBJECT
public:
    ClApp(int& argc, char** argv);
    ~ClApp() override;

    // Outlets, set by the interface builders.
    QPointer<ClErrorWindow> ErrorWin;
    QPointer<ClTimebarWindow> timebar;
    QPointer<QWidget> InfoWin;
    QPointer<ClMainWindow> mainWindow;
    QMenuBar* menuBar = nullptr;
    QAction* aboutMenuItem = nullptr;
    QAction* hideMenuItem = nullptr;
    QAction* quitMenuItem = nullptr;
    QAction* clearSyncMenuItem = nullptr;
    QMenu* netzwerkMenu = nullptr;
    QMenu* headerContextMenuOutlet = nullptr;
    bool isInit = false;

    void awakeFromNib();
    // The tick: does its work at most four times a second once a company is started.
    void timer();
    QList<QObject*> loadNib(const QString& name, QObject* owner);
    void openWindow(QWidget* window, const QString& name);
    // Asks every window to close; true when one refused.
    bool closeAllOwnWindows();
    // 0 cancel, 1 quit.
    int applicationShouldTerminate();
    void fillAppMenu();
    QWidget* getTopDialog(const QMetaObject* windowClass);
    // A line in the message window, which comes to the front.
    void errList(const QString& text, const QColor& color = QColor());
    void openMeldungen();
    ClTimebarWindow* showTimebar(const QString& text, int type);
    void about();
    void documentation();
    void homepage();
    void email();

    // Power notifications; false when the system's power service is unreachable.
    bool registerPower(PowerMonitor* monitor);
    // Where the user defaults are saved at quit (the settings layer installs it).
    void setSaveUserDefaults(std::function<bool()> save) { saveUserDefaults_ = std::move(save); }
    bool saveUserDefaultsNow() { return saveUserDefaults_ ? saveUserDefaults_() : true; }

    // Tick state, visible for tests.
    struct TickState {
        TickGate gate;
        int64_t counter = -1;
        int64_t lastDay = 0;
        bool welcomeDone = false;
    };
    TickState& tickState() { return tick_; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTimer timer_;
    TickState tick_;
    bool readMeShown_ = false;
    std::function<bool()> saveUserDefaults_;
    QPointer<PowerMonitor> power_;
};

extern ClApp* clApp;

QString versionTitle();
// Opens the bundle's help page; shows a message when it is missing.
void openDocumentation();
// The folder of the installed resources (help pages, read-me texts, default data).
QString resourceFolder();
