#pragma once
#include "core/values/Values.h"

#include <QLocale>
#include <QString>
#include <cstdint>

// Program-wide state, used on the main thread only. Zeroed and filled by initGlobals.
struct Globals {
    uint8_t german = 0;
    int64_t progVersion = 0;
    int64_t dataVersion = 0;
    QString progName;
    int64_t osVersion = 0;  // major << 24 | minor << 16 | patch << 8
    QString bonjourType;
    QString versionLine;
    uint8_t optionKey = 0, commandKey = 0, controlKey = 0, shiftKey = 0;  // Alt, Ctrl, Meta, Shift
    uint8_t masterOptionKey = 0;
    uint8_t lastButton = 0;  // 0 OK, 1 Cancel, 2 Next, 3 Previous
    uint8_t master = 0, debug = 0, showDeleted = 0;
    uint8_t protocol = 0;
    uint8_t firstRunAfterUpdate = 0;
    uint8_t noModal = 0;
    uint8_t betaBuild = 0;
    int64_t lastActivity_ms = 0;
    Dict userDefDic;
    QString listSeparator;
    uint8_t errBoxOpen = 0;
    uint8_t timebarActive = 0;
    double formZoom = 0;
    QString decimalSeparator;
    QLocale numberFormatter;       // German, fixed: never the system locale
    uint8_t darkMode = 0;
    int64_t timingStart_ms = 0;
    double paperHeight = 0, paperWidth = 0;
    uint8_t pageSetUp = 0;
};

// Settings of the current company needed as plain numbers, its folders,
// the lock file and the form engine's layout state.
struct TavoSettings {
    double borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
    double aInfoWidth = 150.0, textLeft = 0, textWidth = 0;
    double printHeight = 0;
    double linesZoll = 0;
    double itemX = -1, itemY = -1;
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
