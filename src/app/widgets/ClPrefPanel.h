#pragma once
#include "framework/widgets/ClDialog.h"

#include <memory>

class PrefBoundFields;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimeEdit;
class QVBoxLayout;

// The general half of the settings panel: autosave, transparency, the delete
// question, the protocol, the data folder, this machine's role in the network
// and the calendar of reminders, the close of edit windows. Its one subclass
// adds the company's tabs. Most settings are taken at OK; the role, the
// connection kind, the protocol switches, the small sync batch and the
// calendar (given up, or its folder) at once, and Cancel leaves them so. The
// controls carry the object names of their settings, by which tests find them.
class ClPrefPanel : public ClDialog {
    Q_OBJECT
public:
    explicit ClPrefPanel(QWidget* parent = nullptr);
    ~ClPrefPanel() override;

    // Fills every control from the settings and runs the panel; answers its exit.
    int openPreferences();
    void ok() override;

    // ---- Change actions of the controls
    void changeAutoSave();
    void changeSaveIcal();
    // Alt held: the detail lines ("Debug") instead of the protocol.
    void changeProtocol();
    // Alt held: the small sync batch ("PauseNach100") too.
    void changeClientServer();
    void changeConnectionTyp();
    void changeTransparenz();
    void changeDataFolder();
    void changeCalendarFolder();

protected:
    QTabWidget* tabView() const { return tabView_; }
    // A page of the tab view; long pages scroll inside their tab.
    QVBoxLayout* addPage(const QString& title);
    // Fills the controls; the subclass fills its own after the general ones.
    virtual void fillControls();
    // Before anything is stored: false when a field cannot be taken (it got its message).
    virtual bool acceptSettings();
    // Stores what is taken at OK; the subclass stores its own after the general ones.
    virtual void storeSettings();
    void setDataFolderTitle(const QString& title);
    // The size at which every tab shows all its fields (within a laptop screen).
    void fitDefaultSize();
    int64_t shownRole() const;

private:
    void buildGeneralPage();
    void buildNetworkPage();
    void buildCalendarPage();
    void showNetworkState(int64_t role);
    void showCalendarFolder();
    bool optionHeld() const;

    QTabWidget* tabView_ = nullptr;
    std::unique_ptr<PrefBoundFields> fields_;

    QComboBox* autosavePopup = nullptr;
    QLineEdit* autoSaveMinField = nullptr;
    QTimeEdit* autoSaveClockField = nullptr;
    QLabel* autoSaveTxt = nullptr;
    QSlider* transparenzSlider = nullptr;
    QCheckBox* askDeleteCheck = nullptr;
    QGroupBox* dataFolderBox = nullptr;
    QLineEdit* dataFolderPath = nullptr;
    QComboBox* clientServerPopup = nullptr;
    QLineEdit* tcpPort = nullptr;
    QComboBox* connectionPopup = nullptr;
    QLineEdit* serverIP = nullptr;
    QCheckBox* disableAppNapCheck = nullptr;
    QLineEdit* secNextSyncField = nullptr;
    QCheckBox* protocolButton = nullptr;
    QLabel* debugTxt = nullptr;
    QLabel* pauseNach100Txt = nullptr;
    QCheckBox* warnNotConnectedCheck = nullptr;
    QCheckBox* saveToIcalCheck = nullptr;
    QComboBox* iCalPopup = nullptr;
    QLineEdit* iCalFolderPath = nullptr;
    QComboBox* editClosePopup = nullptr;

    QString newDataPath_;
    int64_t shownPort_ = 0;
    int64_t shownSecNextSync_ = 0;
    QString shownServerIP_;
    int64_t shownAutosaveMode_ = 0;
    QString shownAutosaveMinutes_;
    int shownClock_ = 0;
    int shownSlider_ = 0;
    bool calendarChosenHere_ = false;  // the user chose or took up a calendar in this opening
};
