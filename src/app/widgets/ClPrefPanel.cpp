/*
 * Builds the preferences dialog with its three pages and moves values between the controls and the
 * settings. openPreferences fills the controls and remembers in the shown... members what they
 * displayed; ok() first checks the fields with acceptSettings and then lets storeSettings write,
 * for many fields only where something differs. The role, the kind of connection, the calendar
 * folder and switching the calendar off are instead passed to the settings as soon as they are
 * used. The network and calendar controls depend on the role, so a change of role also updates
 * what can be edited.
 */
#include "app/widgets/ClPrefPanel.h"

#include "app/widgets/PrefBoundFields.h"
#include "app/widgets/PrefLayout.h"
#include "contacts/calendar/CalendarEvents.h"
#include "contacts/widgets/CalendarPopup.h"
#include "core/access/PrefAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/settings/MandantList.h"
#include "core/settings/PrefPanelRules.h"
#include "core/settings/PrefPanelSettings.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "core/state/SyncState.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/ui/FilePanels.h"
#include "core/widgets/PopupSelection.h"
#include "core/widgets/TextFields.h"
#include "core/widgets/UiState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {
using preflayout::form;
using preflayout::named;
using preflayout::row;

// The transparency the slider can reach: windows never turn invisible.
constexpr int sliderSteps = 100;
// Rounds to the nearest step, since int() alone would cut off. A leastOpacity of 0.25, for
// example, would give 75 steps.
const int sliderMost = int((1.0 - leastOpacity) * sliderSteps + 0.5);

// The highest client number offered (a server takes 64 connections).
constexpr int64_t highestClientNumber = 64;

// Sets only the look and the accessible name. What may be typed is set by the setFieldKind call
// that follows at each use.
QLineEdit* numberField(const QString& name, int width = 80)
{
    auto* f = new QLineEdit;
    f->setAccessibleName(name);
    f->setAlignment(Qt::AlignRight);
    f->setMaximumWidth(width);
    return f;
}

} // namespace

// The bound fields are given this panel, so the three pages with their controls are built before
// them.
ClPrefPanel::ClPrefPanel(QWidget* parent) : ClDialog(parent, Body::Scrolling)
{
    setModulName(QStringLiteral("Preferences"));
    tabView_ = new QTabWidget;
    tabView_->setObjectName(QStringLiteral("tabView"));
    body()->addWidget(tabView_);
    buildGeneralPage();
    buildNetworkPage();
    buildCalendarPage();
    fields_ = std::make_unique<PrefBoundFields>(this, generalSettingBindings());
    fields_->prepare();
}

// Defined here, where PrefBoundFields is a complete type, as a unique_ptr needs to delete it.
ClPrefPanel::~ClPrefPanel() = default;

QVBoxLayout* ClPrefPanel::addPage(const QString& title)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    tabView_->addTab(page, title);
    return layout;
}

void ClPrefPanel::buildGeneralPage()
{
    QVBoxLayout* page = addPage(QStringLiteral("Allgemein"));

    auto* save = new QGroupBox(QStringLiteral("Automatisch speichern"));
    auto* saveRow = new QHBoxLayout(save);
    autosavePopup = named(new QComboBox, "autosavePopup");
    // The number behind each entry is what AutosaveAktiv stores and what changeAutoSave and
    // storeSettings test. The texts may change, the numbers may not.
    autosavePopup->addItem(QStringLiteral("Nie"), 0);
    autosavePopup->addItem(QStringLiteral("Alle"), 1);
    autosavePopup->addItem(QStringLiteral("Täglich um"), 2);
    autoSaveMinField = named(numberField(QStringLiteral("Minuten"), 60), "autoSaveMinField");
    setFieldKind(autoSaveMinField, FieldKind::Integer, QStringLiteral("Minuten"));
    autoSaveClockField = named(new QTimeEdit, "autoSaveClockField");
    autoSaveClockField->setDisplayFormat(QStringLiteral("HH:mm"));
    autoSaveTxt = named(new QLabel, "autoSaveTxt");
    for (QWidget* w : std::initializer_list<QWidget*>{autosavePopup, autoSaveMinField, autoSaveClockField, autoSaveTxt})
        saveRow->addWidget(w);
    saveRow->addStretch(1);
    // activated comes only from the user's choice, not from a selection made by code, so
    // fillControls has to call changeAutoSave itself.
    connect(autosavePopup, &QComboBox::activated, this, [this] { changeAutoSave(); });
    page->addWidget(save);

    auto* look = new QGroupBox(QStringLiteral("Fenster und Rückfragen"));
    QFormLayout* f = form(look);
    transparenzSlider = named(new QSlider(Qt::Horizontal), "transparenzSlider");
    transparenzSlider->setRange(0, sliderMost);
    transparenzSlider->setMinimumWidth(200);
    transparenzSlider->setToolTip(QStringLiteral("Links undurchsichtig; die Fenster bleiben immer sichtbar"));
    // Unlike activated and clicked, valueChanged also fires when code moves the slider;
    // fillControls blocks it for that reason.
    connect(transparenzSlider, &QSlider::valueChanged, this, [this] { changeTransparenz(); });
    f->addRow(QStringLiteral("Transparenz der Fenster:"), transparenzSlider);
    askDeleteCheck = named(new QCheckBox(QStringLiteral("Vor dem Löschen nachfragen")), "askDeleteCheck");
    f->addRow(QString(), askDeleteCheck);
    editClosePopup = named(new QComboBox, "editClosePopup");
    editClosePopup->addItem(QStringLiteral("fragt nach, ob die Änderungen gesichert werden"), 0);
    editClosePopup->addItem(QStringLiteral("sichert die Änderungen ohne Rückfrage"), 1);
    editClosePopup->addItem(QStringLiteral("verwirft die Änderungen"), 2);
    f->addRow(QStringLiteral("Schließen eines Bearbeitungsfensters:"), editClosePopup);
    protocolButton = named(new QCheckBox(QStringLiteral("Protokoll in den Daten-Ordner schreiben")), "protocolButton");
    protocolButton->setToolTip(QStringLiteral("Mit gedrückter Alt-Taste: Detailzeilen (Debug) ein- oder ausschalten"));
    debugTxt = named(new QLabel(QStringLiteral("mit Detailzeilen (Debug)")), "debugTxt");
    connect(protocolButton, &QCheckBox::clicked, this, [this] { changeProtocol(); });
    f->addRow(QString(), row({protocolButton, debugTxt}));
    page->addWidget(look);

    dataFolderBox = named(new QGroupBox(QStringLiteral("Speicherort des Daten-Ordners")), "dataFolderBox");
    auto* folderLayout = new QVBoxLayout(dataFolderBox);
    dataFolderPath = named(new QLineEdit, "dataFolderPath");
    dataFolderPath->setReadOnly(true);
    dataFolderPath->setMinimumWidth(420);
    auto* choose = named(new QPushButton(QStringLiteral("Ordner wählen …")), "dataFolderButton");
    // Buttons in a QDialog are auto-default otherwise, and Enter in a field could then open the
    // folder choice.
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this] { changeDataFolder(); });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(dataFolderPath, 1);
    folderRow->addWidget(choose);
    folderLayout->addLayout(folderRow);
    auto* note = new QLabel(QStringLiteral("Ein anderer Ordner gilt ab dem nächsten Start des Programms."));
    folderLayout->addWidget(note);
    page->addWidget(dataFolderBox);
    page->addStretch(1);
}

void ClPrefPanel::buildNetworkPage()
{
    QVBoxLayout* page = addPage(QStringLiteral("Netzwerk"));
    auto* box = new QGroupBox(QStringLiteral("Dieser Rechner im Netzwerk"));
    QFormLayout* f = form(box);
    clientServerPopup = named(new QComboBox, "clientServerPopup");
    // One number holds both role and client number: 0 works alone, 1 is the server, 2 and above
    // are clients. The tests role >= 1 and role >= 2 below rest on this order.
    clientServerPopup->addItem(QStringLiteral("Arbeitet allein"), 0);
    clientServerPopup->addItem(QStringLiteral("Server"), 1);
    for (int64_t n = 2; n <= highestClientNumber; ++n) clientServerPopup->addItem(fmt(QStringLiteral("Client Nr. %ld"), n), qlonglong(n));
    clientServerPopup->setToolTip(QStringLiteral("Mit gedrückter Alt-Taste: höchstens 100 statt 1000 Datenblöcke je Abgleich"));
    connect(clientServerPopup, &QComboBox::activated, this, [this] { changeClientServer(); });
    pauseNach100Txt = named(new QLabel(QStringLiteral("höchstens 100 Blöcke je Abgleich")), "pauseNach100Txt");
    f->addRow(QStringLiteral("Rolle:"), row({clientServerPopup, pauseNach100Txt}));
    tcpPort = named(numberField(QStringLiteral("TCP-Port")), "tcpPort");
    setFieldKind(tcpPort, FieldKind::Integer, QStringLiteral("TCP-Port"));
    f->addRow(QStringLiteral("TCP-Port:"), tcpPort);
    connectionPopup = named(new QComboBox, "connectionPopup");
    connectionPopup->addItem(QStringLiteral("Server im Netzwerk suchen"), 0);
    connectionPopup->addItem(QStringLiteral("Feste Adresse des Servers"), 1);
    connect(connectionPopup, &QComboBox::activated, this, [this] { changeConnectionTyp(); });
    f->addRow(QStringLiteral("Verbindung:"), connectionPopup);
    serverIP = named(new QLineEdit, "serverIP");
    serverIP->setAccessibleName(QStringLiteral("Server-Adresse"));
    serverIP->setMinimumWidth(260);
    f->addRow(QStringLiteral("Server-Adresse (IP oder Domain):"), serverIP);
    secNextSyncField = named(numberField(QStringLiteral("Sekunden zwischen Verbindungsversuchen")), "secNextSyncField");
    setFieldKind(secNextSyncField, FieldKind::Integer, QStringLiteral("Sekunden zwischen Verbindungsversuchen"));
    f->addRow(QStringLiteral("Sekunden zwischen Verbindungsversuchen:"), secNextSyncField);
    warnNotConnectedCheck = named(new QCheckBox(QStringLiteral("Warnen, wenn keine Verbindung zum Server besteht")),
                                  "warnNotConnectedCheck");
    f->addRow(QString(), warnNotConnectedCheck);
    disableAppNapCheck = named(new QCheckBox(QStringLiteral("Energiesparen des Systems im Netzwerk abschalten")),
                               "disableAppNapCheck");
    disableAppNapCheck->setEnabled(false);
    disableAppNapCheck->setToolTip(QStringLiteral("Unter Linux bremst das System das Programm nicht aus; "
                                                  "hier gibt es nichts abzuschalten"));
    f->addRow(QString(), disableAppNapCheck);
    page->addWidget(box);
    auto* note = new QLabel(QStringLiteral("Die Rolle gilt sofort für neue Datensätze; Server, Port und Adresse gelten "
                                           "für die Verbindung ab dem nächsten Start des Mandanten."));
    note->setWordWrap(true);
    page->addWidget(note);
    page->addStretch(1);
}

void ClPrefPanel::buildCalendarPage()
{
    QVBoxLayout* page = addPage(QStringLiteral("Kalender"));
    auto* box = new QGroupBox(QStringLiteral("Termine der Wiedervorlagen"));
    QFormLayout* f = form(box);
    saveToIcalCheck = named(new QCheckBox(QStringLiteral("Termine in einen Kalender eintragen")), "saveToIcalCheck");
    connect(saveToIcalCheck, &QCheckBox::clicked, this, [this] { changeSaveIcal(); });
    f->addRow(QString(), saveToIcalCheck);
    iCalPopup = named(new QComboBox, "iCalPopup");
    iCalPopup->setMinimumContentsLength(24);
    // Marks the calendar as picked in this run; without the mark storeSettings leaves the stored
    // name alone.
    connect(iCalPopup, &QComboBox::activated, this, [this] { calendarChosenHere_ = true; });
    f->addRow(QStringLiteral("Kalender:"), iCalPopup);
    iCalFolderPath = named(new QLineEdit, "iCalFolderPath");
    iCalFolderPath->setReadOnly(true);
    iCalFolderPath->setMinimumWidth(360);
    auto* choose = named(new QPushButton(QStringLiteral("Ordner wählen …")), "iCalFolderButton");
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this] { changeCalendarFolder(); });
    auto* folderRow = new QWidget;
    auto* fr = new QHBoxLayout(folderRow);
    fr->setContentsMargins(0, 0, 0, 0);
    fr->addWidget(iCalFolderPath, 1);
    fr->addWidget(choose);
    f->addRow(QStringLiteral("Kalender-Ordner:"), folderRow);
    page->addWidget(box);
    auto* note = new QLabel(QStringLiteral("Jeder Kalender ist ein Unterordner mit einer iCalendar-Datei je Termin, "
                                           "wie ihn vdirsyncer mit einem CalDAV-Konto abgleicht. Nur der Server oder "
                                           "ein allein arbeitender Rechner trägt Termine ein."));
    note->setWordWrap(true);
    page->addWidget(note);
    page->addStretch(1);
}

// Works out a start size in which the pages fit without scrolling, up to 1366 by 700. With
// contents of 700 by 640, tabs narrower than that and 40 by 90 around them, the width is 700 + 40
// + 8 = 748; the height would be 738 and is cut to 700, so the page scrolls.
void ClPrefPanel::fitDefaultSize()
{
    // The tabs' own size is that of their largest page; the scroll area and
    // the row of the exit buttons come around it.
    QWidget* content = bodyScrollArea()->widget();
    const QSize fields = content->sizeHint();
    // What the dialog needs beyond the scroll area: its own size hint less that of the area.
    const QSize around = sizeHint() - bodyScrollArea()->sizeHint();
    // Every tab's title in view, without the tab bar's scroll buttons.
    const int tabs = tabView_->tabBar()->sizeHint().width() + 24;
    resize(std::min(std::max(fields.width(), tabs) + around.width() + 8, 1366),
           std::min(fields.height() + around.height() + 8, 700));
}

void ClPrefPanel::setDataFolderTitle(const QString& title) { dataFolderBox->setTitle(title); }

int64_t ClPrefPanel::shownRole() const { return popupTag(clientServerPopup); }

// Alt counts either way, from the remembered key state or from the modifiers Qt reports at this
// moment.
bool ClPrefPanel::optionHeld() const { return uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier); }

// The controls are filled anew at each opening, so input left over from an earlier run that was
// not stored is replaced.
int ClPrefPanel::openPreferences()
{
    session().record().clear();
    fillControls();
    tabView_->setCurrentIndex(0);
    return openDialog(0, true);
}

// Loads every page from the settings. A default applies where a setting is missing, and the
// shown... members take the displayed value, so that storeSettings can tell an edit from a value
// merely displayed.
void ClPrefPanel::fillControls()
{
    // 1. Autosave
    selectPopupTag(autosavePopup, settingLong(KEY("AutosaveAktiv"), 0));
    // Read back from the popup, not from the setting, so that the later comparison is between two
    // values of the same control.
    shownAutosaveMode_ = popupTag(autosavePopup);
    changeAutoSave();
    setFieldLong(autoSaveMinField, settingLong(KEY("AutosaveMinuten"), 15));
    shownAutosaveMinutes_ = autoSaveMinField->text();
    const ClockTime clock = autosaveClockTime(settingLong(KEY("AutosaveClock"), 15300));
    autoSaveClockField->setTime(QTime(clock.hour, clock.minute));
    // Computed from the hour and minute on display. Seconds in the stored number, which the field
    // cannot show, therefore do not pass for an edit.
    shownClock_ = int(autosaveClockSeconds(clock));

    // 2. Transparency, the delete question, the protocol
    const double opacity = boundedOpacity(settingDouble(KEY("Transparenz"), 1.0));
    {
        // Without the blocker changeTransparenz would run and set the opacity from the rounded
        // slider value.
        const QSignalBlocker quiet(transparenzSlider);
        transparenzSlider->setValue(int((1.0 - opacity) * sliderSteps + 0.5));
    }
    shownSlider_ = transparenzSlider->value();
    // Uses the exact value. A stored 0.857 puts the slider at 14, which alone would mean 0.86; the
    // window keeps 0.857, and so does the setting while the slider is not moved.
    setWindowOpacity(opacity);
    protocolButton->setChecked(settingBool(KEY("Protocol"), false));
    debugTxt->setVisible(debugNoteShown());
    pauseNach100Txt->setVisible(settingBool(KEY("PauseNach100"), false));
    fields_->load();

    // 3. The data folder, without changing which company is current
    newDataPath_ = currentCompanyFolder();
    setFieldString(dataFolderPath, displayPath(newDataPath_));

    // 4. Network
    const int64_t role = settingLong(KEY("ClientServer"), 0);
    // A stored role beyond the offered ones gets its own entry, so 70 appears as client 70 instead
    // of leaving the popup without a match.
    if (clientServerPopup->findData(qlonglong(role)) < 0)
        clientServerPopup->addItem(role == 0 ? QStringLiteral("Arbeitet allein") : fmt(QStringLiteral("Client Nr. %ld"), role),
                                   qlonglong(role));
    selectPopupTag(clientServerPopup, role);
    shownPort_ = shownTcpPort(settingLong(KEY("TcpPort"), standardTcpPort));
    setFieldLong(tcpPort, shownPort_);
    // Any stored kind other than 1 is displayed as the search in the network.
    selectPopupTag(connectionPopup, settingLong(KEY("ConnectionTyp"), 0) == 1 ? 1 : 0);
    shownSecNextSync_ = shownSecNextSync(settingLong(KEY("SecNextSync"), 15));
    setFieldLong(secNextSyncField, shownSecNextSync_);
    disableAppNapCheck->setChecked(settingBool(KEY("DisableAppNap"), false));
    showNetworkState(role);

    // 5. Calendar
    calendarChosenHere_ = false;
    const QString calendar = prefString(KEY("IcalCalendar"));
    saveToIcalCheck->setChecked(calendarChosen(calendar));
    iCalPopup->clear();
    iCalPopup->setEnabled(false);
    // A true answer takes the check mark off. This code leaves the stored calendar name as it is,
    // and with calendarChosenHere_ false OK does not touch it either.
    if (calendarChosen(calendar) && fillCalendarPopup(iCalPopup, calendar, false)) saveToIcalCheck->setChecked(false);
    saveToIcalCheck->setEnabled(role < 2);
    showCalendarFolder();
}

// Opens the fields a role can use. The server (1) gets the port alone; a client (2 and above) also
// gets the kind of connection and the warning, and the address only with kind 1. The kind comes
// from the setting, so a new one has to be stored before this is called.
void ClPrefPanel::showNetworkState(int64_t role)
{
    tcpPort->setEnabled(role >= 1);
    connectionPopup->setEnabled(role >= 2);
    const int64_t kind = settingLong(KEY("ConnectionTyp"), 0);
    serverIP->setEnabled(role >= 2 && kind == 1);
    // Kept for storeSettings, which writes the address only when it differs from the one filled in
    // here.
    shownServerIP_ = shownServerAddress(role, kind);
    setFieldString(serverIP, shownServerIP_);
    warnNotConnectedCheck->setEnabled(role >= 2);
}

void ClPrefPanel::showCalendarFolder()
{
    const QString folder = prefHas(KEY("IcalFolder")) ? prefString(KEY("IcalFolder")) : CalendarEvents::defaultFolder();
    setFieldString(iCalFolderPath, displayPath(folder));
}

// Mode 1 shows the minutes, mode 2 the time of day, and mode 0 neither. It only changes what is
// visible, so the hidden field keeps its value.
void ClPrefPanel::changeAutoSave()
{
    const int64_t mode = popupTag(autosavePopup);
    autoSaveMinField->setVisible(mode == 1);
    autoSaveClockField->setVisible(mode == 2);
    autoSaveTxt->setVisible(mode != 0);
    autoSaveTxt->setText(autosaveUnitText(mode));
}

// Switching off writes the setting at once. Switching on only fills the popup and marks the
// choice; the calendar's name is stored at OK.
void ClPrefPanel::changeSaveIcal()
{
    const bool on = saveToIcalCheck->isChecked();
    iCalPopup->setEnabled(on);
    calendarChosenHere_ = on;
    if (!on) {
        prefSetObject(KEY("IcalCalendar"), Value(QString()));
        return;
    }
    if (fillCalendarPopup(iCalPopup, prefString(KEY("IcalCalendar")), false)) saveToIcalCheck->setChecked(false);
}

void ClPrefPanel::changeCalendarFolder()
{
    const QString folder = folderPanel(KEY("LastFolderDirectory"), QStringLiteral("Kalender-Ordner wählen"));
    if (folder.isEmpty()) return;
    // Stored before the popup is filled again, so that the display below reads the new folder from
    // the setting.
    prefSetObject(KEY("IcalFolder"), Value(folder));
    showCalendarFolder();
    if (!saveToIcalCheck->isChecked()) return;
    calendarChosenHere_ = true;  // the calendars of the other folder
    if (fillCalendarPopup(iCalPopup, prefString(KEY("IcalCalendar")), false)) saveToIcalCheck->setChecked(false);
}

// The click has already flipped the check box. Its state is therefore set again from the setting,
// which puts the mark right when the toggle, called with Alt held, did not change the protocol
// itself.
void ClPrefPanel::changeProtocol()
{
    toggleProtocolSetting(optionHeld());
    protocolButton->setChecked(settingBool(KEY("Protocol"), false));
    debugTxt->setVisible(debugNoteShown());
}

// Checks a newly chosen role before it is set. The calendar controls follow the choice at first,
// and a refusal turns them and the popup back to the stored role; setNetworkRole is reached only
// when both checks let the role pass.
void ClPrefPanel::changeClientServer()
{
    const bool option = optionHeld();
    // Happens ahead of the checks, so the toggle stays in force even when the role is then
    // refused.
    if (option) pauseNach100Txt->setVisible(togglePauseNach100());
    const int64_t n = popupTag(clientServerPopup);
    const int64_t stored = settingLong(KEY("ClientServer"), 0);
    iCalPopup->setEnabled(n < 2 && saveToIcalCheck->isChecked());
    saveToIcalCheck->setEnabled(n < 2);
    auto refuse = [&](const QString& message) {
        errBox(message);
        selectPopupTag(clientServerPopup, stored);
        iCalPopup->setEnabled(stored < 2 && saveToIcalCheck->isChecked());
        saveToIcalCheck->setEnabled(stored < 2);
    };
    if (roleNeedsFirstCompany(n, mandantIndexForLink(companyState().mandantLink))) {
        // With g.master set and Alt held the message still appears, but the role goes on to the
        // next check.
        if (!(g.master && option)) {
            refuse(firstCompanyOnlyMessage());
            return;
        }
        errBox(firstCompanyOnlyMessage());
    }
    const SyncState& sync = syncState();
    // An empty optional means the number is free; otherwise it holds the message to show.
    if (const std::optional<QString> used =
            stationInUse(n, prefs.value(KEY("ClientsArray")).toArray(), sync.connections, sync.syncId)) {
        refuse(*used);
        return;
    }
    setNetworkRole(n);
    showNetworkState(n);
}

void ClPrefPanel::changeConnectionTyp()
{
    const int64_t kind = popupTag(connectionPopup);
    // Must come before showNetworkState, which reads the kind from the setting and not from the
    // popup.
    setConnectionKind(kind);
    showNetworkState(popupTag(clientServerPopup));
}

void ClPrefPanel::changeTransparenz()
{
    // A preview on this window only: step 15 gives an opacity of 0.85. The setting is written at
    // OK.
    setWindowOpacity(1.0 - double(transparenzSlider->value()) / sliderSteps);
}

void ClPrefPanel::changeDataFolder()
{
    const QString folder = folderPanel(KEY("LastFolderDirectory"), loc(QStringLiteral("Daten-Ordner wählen")));
    if (folder.isEmpty()) return;
    if (const QString refusal = companyFolderRefusal(folder); !refusal.isEmpty()) {
        errBox(refusal);
        return;
    }
    // Only remembered here; storeSettings passes it on at OK. A refused folder leaves the earlier
    // path in place.
    newDataPath_ = folder;
    setFieldString(dataFolderPath, displayPath(folder));
    errBox(QStringLiteral("||Die Änderung wirkt nach dem Neu-Start des Programms"));
}

// Checks without storing and stops at the first field that fails. The general field checks run
// first, then the ranges of the bound fields, the port and the seconds.
bool ClPrefPanel::acceptSettings()
{
    if (!acceptFields() || !fields_->acceptRanges()) return false;
    // A disabled port field is not checked, so a computer that works alone is not held up by a
    // port it cannot edit.
    if (tcpPort->isEnabled() && !isTcpPort(fieldWhole(tcpPort))) {
        refuseField(tcpPort, outOfRangeMessage(tcpPort, QStringLiteral("TCP-Port"), QStringLiteral("1"), QStringLiteral("65535")));
        return false;
    }
    const int64_t seconds = fieldWhole(secNextSyncField);
    if (seconds < lowestSecNextSync || seconds > highestSecNextSync) {
        refuseField(secNextSyncField, outOfRangeMessage(secNextSyncField, QStringLiteral("Sekunden zwischen Verbindungsversuchen"),
                                                        QString::number(lowestSecNextSync), QString::number(highestSecNextSync)));
        return false;
    }
    return true;
}

// Writes the accepted values and relies on acceptSettings having passed. Many settings are written
// only when they differ from what was shown or stored, so pressing OK on an untouched panel does
// not turn displayed defaults such as the standard port into stored settings.
void ClPrefPanel::storeSettings()
{
    const int64_t mode = popupTag(autosavePopup);
    // Switching from 0 to 1 and leaving the minutes at the displayed 15 stores both: the mode
    // because it changed, the 15 because no interval was stored yet.
    if (mode != shownAutosaveMode_) prefSetLong(KEY("AutosaveAktiv"), mode);
    // The interval or time the mode uses is stored as shown also where it was
    // missing: the autosave would read no interval as 0 and no time as midnight.
    if (autoSaveMinField->text() != shownAutosaveMinutes_ || (mode == 1 && !prefHas(KEY("AutosaveMinuten"))))
        prefSetLong(KEY("AutosaveMinuten"), autosaveMinutesToStore(fieldWhole(autoSaveMinField)));
    const QTime clock = autoSaveClockField->time();
    const int64_t clockSeconds = autosaveClockSeconds({clock.hour(), clock.minute()});
    if (clockSeconds != shownClock_ || (mode == 2 && !prefHas(KEY("AutosaveClock"))))
        prefSetLong(KEY("AutosaveClock"), clockSeconds);
    if (transparenzSlider->value() != shownSlider_)
        prefSetDouble(KEY("Transparenz"), 1.0 - double(transparenzSlider->value()) / sliderSteps);
    fields_->store();
    storeCompanyFolder(newDataPath_);
    prefSetBool(KEY("Protocol"), protocolButton->isChecked());
    // The running program's own flag is set along with the setting, so the two agree after OK.
    g.protocol = protocolButton->isChecked();
    if (tcpPort->isEnabled()) {
        const int64_t port = fieldWhole(tcpPort);
        if (port != settingLong(KEY("TcpPort"), standardTcpPort)) prefSetLong(KEY("TcpPort"), port);
    }
    // The address counts only for a fixed connection with the field open. An emptied field is not
    // written, so the previous address stays.
    if (settingLong(KEY("ConnectionTyp"), 0) == 1 && serverIP->isEnabled() && !fieldString(serverIP).trimmed().isEmpty()
        && fieldString(serverIP) != shownServerIP_)
        prefSetObject(KEY("ServerIP"), Value(fieldString(serverIP).trimmed()));
    const int64_t seconds = fieldWhole(secNextSyncField);
    if (seconds != settingLong(KEY("SecNextSync"), 15)) prefSetLong(KEY("SecNextSync"), seconds);
    // A calendar the folder no longer has is not replaced by the first one unasked.
    if (calendarChosenHere_ && saveToIcalCheck->isChecked() && iCalPopup->isEnabled() && iCalPopup->currentIndex() >= 0)
        prefSetObject(KEY("IcalCalendar"), Value(iCalPopup->currentText()));
}

void ClPrefPanel::ok()
{
    if (!acceptSettings()) return;  // the panel stays open with the field in front
    // Reached only after every check has passed, so one bad field keeps all the values that wait
    // for OK from being stored.
    storeSettings();
    ClDialog::ok();
}
