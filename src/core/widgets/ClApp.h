#pragma once
#include "core/shell/AppShell.h"
#include "core/widgets/UiState.h"

#include <QApplication>
#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

class QAction;
class QMenu;
class QMenuBar;
class ClErrorWindow;
class ClTimebarWindow;
class ClMainWindow;
class PowerMonitor;

// The application object: owns the shared windows, runs the 0.25 s timer that
// drives the tick, keeps the user interface's state (UiState: the modifier
// keys of every input event, the last dialog button, the dark appearance, the
// time bar's loop) and is the core's shell of the program's windows and
// menus. From its start the program speaks German whatever the system's
// language: the locale, and Qt's own texts (the edit menu of text fields, the
// colour, font and file dialogs); and its icons come from the desktop's theme,
// or the one installed with the program.
class ClApp : public QApplication, public AppShell {
    Q_OBJECT
public:
    ClApp(int& argc, char** argv);
    ~ClApp() override;

    // Outlets, set by the interface builders.
    QPointer<ClErrorWindow> ErrorWin;
    QPointer<ClTimebarWindow> timebar;
    QPointer<QWidget> InfoWin;
    // The small shared dialogs of the list framework, set when it builds them.
    QPointer<QWidget> EditPassword;
    QPointer<QWidget> EditNameBox;
    QPointer<QWidget> EditDatum;
    QPointer<ClMainWindow> mainWindow;
    QMenuBar* menuBar = nullptr;
    QAction* aboutMenuItem = nullptr;
    QAction* quitMenuItem = nullptr;
    QAction* clearSyncMenuItem = nullptr;
    QAction* optimizePicMenuItem = nullptr;
    QAction* newFileIdMenuItem = nullptr;
    QAction* newTextMenuItem = nullptr;
    QAction* openTextMenuItem = nullptr;
    QAction* saveAsMenuItem = nullptr;
    QMenu* mandantMenu = nullptr;
    QAction* newMandantMenuItem = nullptr;
    QMenu* functionMenu = nullptr;
    QAction* newFormularMenuItem = nullptr;
    QAction* newBriefMenuItem = nullptr;
    QAction* importMenuItem = nullptr;
    QMenu* netzwerkMenu = nullptr;
    QMenu* headerContextMenuOutlet = nullptr;
    bool isInit = false;
    // The user interface's state (also uiState()).
    UiState ui;
    // The state as at program start: no key held, nothing pressed, the palette's appearance.
    void resetUiState();

    void awakeFromNib();
    // Builds an interface with its owner; the application keeps its top-level objects.
    QList<QObject*> loadNib(const QString& name, QObject* owner);
    void openWindow(QWidget* window, const QString& name);
    QWidget* getTopDialog(const QMetaObject* windowClass);
    ClTimebarWindow* showTimebar(const QString& text, int type);
    void about();
    void documentation();
    void homepage();
    void email();
    void emailWithData();
    void optimizePics();
    QWidget* getPasswortBox() const { return EditPassword; }
    QWidget* getDatumBox() const { return EditDatum; }

    // Power notifications; false when the system's power service is unreachable.
    bool registerPower(PowerMonitor* monitor);

    // AppShell
    void loadInterface(const QString& name) override;
    void showCompany() override;
    void fillAppMenu() override;
    void showDiagnosticItems(bool master) override;
    void activate() override;
    bool closeAllOwnWindows() override;
    void openTextFile(const QString& path, bool newCalc) override;
    void setNewFileIDItem() override;
    void fillMandantMenu() override;
    void setNewRechnungItem() override;
    bool optionKeyHeld() const override { return ui.optionKey; }
    bool timebarActive() const override { return ui.timebarActive; }
    bool darkMode() const override { return ui.darkMode; }
    void followAppearance() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Whether Qt's German texts were found and are in use.
    bool qtTextsInGerman() const { return qtTextsInGerman_; }
    // The icon theme the program installs beside the desktop's.
    static QString installedIconTheme();

private:
    void useGerman();
    static void useIconTheme();

    QTranslator qtTexts_;
    bool qtTextsInGerman_ = false;
    QTimer timer_;
    // What loadNib built; a window deleted meanwhile drops out by itself.
    QList<QPointer<QObject>> topLevel_;
    QPointer<PowerMonitor> power_;
};

extern ClApp* clApp;
