#pragma once

// Zeroes and fills the program-wide state `g`, the company's (companyState())
// and the synchronisation's (syncState()) as at program start; returns 0.
int initGlobals();
// The diagnostic switches by one rule, at start and in every tick: Master from
// the shared switches; Debug from the company setting or, with Master, the
// shared switch; ShowDeleted only with Master.
void readDiagnosticSwitches(bool companyStarted);
// The dark appearance: the palette's window colour is dark. No palette without a QGuiApplication.
bool paletteIsDark();
