#pragma once
#include <functional>

class ModuleSet;

// Starts a client company: -1 at program start, else the company's index in
// companyState().mandantArray. Runs to the end, or ends the program
// (companyState().readOnly) when the settings are newer, the start password is refused, a file cannot be loaded
// or the files' master passwords differ. Lets the tick run as its last step.
void iniTavoForMandant(int index, ModuleSet& modules);
// Starts reading the four data files side by side, each on a thread of its own.
void startReadingFmData(ModuleSet& modules);
// Loads the four data files in order (read from startReadingFmData, called
// here unless started); 0, or -1 when one could not be loaded.
int loadFmData(ModuleSet& modules, bool started = false);
// Whether the master password of the settings and of every data file agree.
bool masterPasswordsAgree(const ModuleSet& modules);
// A "WeckerPW" setting becomes the master password everywhere.
void applyWeckerPassword(ModuleSet& modules);
// What the program starts beside the event loop as the last step of every
// company start (the preparation of the large lists' searches); set by the program.
void setAfterCompanyStart(std::function<void()> start);
