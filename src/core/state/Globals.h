#pragma once
#include "core/values/Values.h"

#include <QLocale>
#include <QString>
#include <cstdint>

// What the whole program shares and no part of it owns: its name and versions,
// the diagnostic switches, the number and list formats, the page size of the
// page setup, the modal state of dialogs and message boxes, the user's
// machine-wide defaults. Main thread only; zeroed and filled by initGlobals.
//
// State that has an owner lives with it: the open company in companyState()
// (core/state/CompanyState.h), the synchronisation in syncState()
// (core/state/SyncState.h), the user interface (modifier keys, last button,
// dark mode, time bar) in the application object's uiState()
// (core/widgets/UiState.h), today in the program clock (todayDayNumber()).
struct Globals {
    // The program.
    uint8_t german = 0;
    int64_t progVersion = 0;
    int64_t dataVersion = 0;
    QString progName;
    int64_t osVersion = 0;  // major << 24 | minor << 16 | patch << 8
    QString bonjourType;
    QString versionLine;
    uint8_t betaBuild = 0;
    uint8_t firstRunAfterUpdate = 0;
    // The diagnostic switches (readDiagnosticSwitches) and the protocol.
    uint8_t master = 0, debug = 0, showDeleted = 0;
    uint8_t protocol = 0;
    // Dialogs and message boxes.
    uint8_t noModal = 0;           // see NoModalGuard
    uint8_t errBoxOpen = 0;
    int64_t lastActivity_ms = 0;   // the user's last action (panels, dialogs) and the last tick
    // The user's machine-wide defaults ("UserDefDic").
    Dict userDefDic;
    // Formats.
    QString listSeparator;         // of imported text fields
    QString decimalSeparator;
    QLocale numberFormatter;       // German, fixed: never the system locale
    double paperHeight = 0, paperWidth = 0;  // points, of the page setup
};

// Settings of the current company needed as plain numbers, its folders,
// the lock file and the form engine's layout state.
struct TavoSettings {
    double borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
    double aInfoWidth = 150.0, textLeft = 0, textWidth = 0;
    double printHeight = 0;
    double linesZoll = 0;
    double itemX = -1, itemY = -1;
    double formZoom = 0;         // "FormZoomFaktor" from the company start; 0 counts as 1
    RichText attriLayout;
    QString formatPath;
    QString* textOut = nullptr;  // when set, every placed form row is appended
    int32_t lockFd = -1;         // negative: the lock is not held
    uint8_t pwUnlocked = 0;
    int64_t pwUnlockTime_ms = 0;
    QString jobsPath, pdfPath, anhangPath;
    int16_t mwst[7] = {0, 700, 1900, 240, 760, 1000, 2000};
    uint16_t euro = 1;
    uint16_t showGeldkonten = 1;
    QString ownerFirma, ownerVorname, ownerNachname;
    int64_t ownerMandantLink = 0;  // the new company that takes the owner names over
    uint8_t searchNameOnly = 0;
    uint16_t firstBuchDay = 0;
};

extern Globals g;
extern TavoSettings tavo;

// The settings dictionary of the current company ("Preferences").
extern Dict prefs;
