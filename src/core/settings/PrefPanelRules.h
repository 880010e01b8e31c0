#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <optional>

// What the settings panel computes and what it changes at once, apart from
// its window.

// ---- Autosave
struct ClockTime {
    int hour = 0, minute = 0;
};
ClockTime autosaveClockTime(int64_t seconds);
int64_t autosaveClockSeconds(ClockTime t);
// An interval below one minute is stored as one minute.
int64_t autosaveMinutesToStore(int64_t typed);
// "Minuten" for mode 1, "Uhr" for the others.
QString autosaveUnitText(int64_t mode);

// ---- Transparency: windows stay visible enough to be found again.
constexpr double leastOpacity = 0.3;
double boundedOpacity(double opacity);

// ---- Protocol: toggles "Debug" (debug) or "Protocol"; g.protocol follows "Protocol".
void toggleProtocolSetting(bool debug);
// The debug note shows while both are on.
bool debugNoteShown();

// ---- The data folder of the current company
// Its record's "Path", without changing which company is current; the data
// folder in use when the list does not name it.
QString currentCompanyFolder();
// Empty when the folder may become the current company's, else the message
// (another company of the list has it).
QString companyFolderRefusal(const QString& folder);
// Takes a folder chosen in the panel into the current company's record
// ("Path", and "Name" its last path component); nothing when it is the same
// folder. Answers whether the record changed.
bool storeCompanyFolder(const QString& folder);

// ---- Network
constexpr int64_t standardTcpPort = 46412;
constexpr int64_t lowestSecNextSync = 10, highestSecNextSync = 180;
// The port the panel shows for the stored one: an old default 46411, and a
// value that is no port, as the standard port.
int64_t shownTcpPort(int64_t stored);
bool isTcpPort(int64_t port);
int64_t shownSecNextSync(int64_t stored);
// A role in a network (1 and up) is for the first company of the list only.
bool roleNeedsFirstCompany(int64_t role, int companyIndex);
QString firstCompanyOnlyMessage();
// A station another machine uses already: an entry of the clients list or a
// live connection with that station ("ClientNo") and a program run ("Id")
// other than 0 and this run's. The message to show, or none.
std::optional<QString> stationInUse(int64_t role, const Array& clients, const Array& connections, int64_t ownRunId);
// The role, at once: "ClientServer", the announcement restarted and the
// stations changes are queued for recomputed. The endpoint takes it at its
// next creation.
void setNetworkRole(int64_t role);
// Toggles "PauseNach100" and sets the sync's maxBlocks; answers the new state.
bool togglePauseNach100();
// "ConnectionTyp" at once: 1 the typed server address, else the one found on the network.
void setConnectionKind(int64_t kind);
// The server address a client's field shows: "ServerIP" for kind 1, else the
// one found on the network; the address this machine announces elsewhere.
QString shownServerAddress(int64_t role, int64_t kind);

// ---- Calendar
// A calendar is chosen unless the title is empty or "Kein Eintrag".
bool calendarChosen(const QString& title);

// ---- Company settings
// "PicPixel" as stored, and the edge the picture-size question names (0: no question).
struct PicPixelChoice {
    int64_t stored = 0;
    int64_t asked = 0;
};
PicPixelChoice picPixelChoice(int64_t typed, bool noPixelBox);
QString picPixelQuestion(int64_t edge);
// A zoom below 1 (or no number) is stored as 1.
double zoomToStore(double typed);
// "CheckPasswordMs" in whole minutes (cut toward zero) and back.
int64_t minutesOfMs(int64_t ms);
int64_t msOfMinutes(int64_t minutes);
// A VAT rate in hundredths of a percent fits its 16-bit slot and makes sense.
constexpr int64_t highestVatRate = 10000;
bool vatRateAllowed(int64_t hundredths);
// "% Rabatt ab €:" with the symbol of the main currency.
QString discountLabel();
// The main currency at once (1 the first, 0 the second): the bookkeeping
// totals are recomputed.
void setMainCurrency(int flag);
// Both currency symbols at once.
void setCurrencySymbols(const QString& first, const QString& second);
// "sameLinedistance" at once.
void setSameLineDistance(bool on);
// The label of the lines-per-inch field.
QString lineDistanceLabel(bool sameDistance);

// The company's folders kept in `tavo` and as remembered folders.
enum class CompanyFolder { Attachments, Pdf, Jobs };
QString companyFolderPath(CompanyFolder f);
// At once: `tavo` and the remembered folder.
void setCompanyFolderPath(CompanyFolder f, const QString& folder);
