#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

// The company that is open: its folder and files, its place in the machine's
// company list and what may be done with its data. Main thread only; reset by
// initGlobals, filled by the company start (settings/MandantList,
// company/CompanyStart) and changed by saving and the company switch.
struct CompanyState {
    QString dataPath;         // data folder, ending in "/"; empty while none is open
    QString prefsPath;        // its "Preferences" file
    QString folderName;       // name of the default data folder in the documents folder
    Array mandantArray;       // the companies of this machine ({"Path", "Name", "Link"})
    int64_t mandantLink = 0;  // the Link of the open one in mandantArray
    uint8_t timerOn = 0;      // its start has ended: the tick works
    uint8_t readOnly = 0;     // its data are not saved (a refused start, a quit without saving)
    uint8_t noWrite = 0;      // its folder takes no new files
    int64_t lastSave = 0;     // local seconds of the last save; 0 until a company is loaded
};

// The open company's state.
CompanyState& companyState();
