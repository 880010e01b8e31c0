#pragma once
#include <QString>

// The diagnostic switches "Master", "Debug" and "ShowDeleted", kept outside any
// company in a settings file shared by the user's programs.
class DiagnosticSwitches {
public:
    virtual ~DiagnosticSwitches() = default;
    virtual bool value(const QString& key) = 0;  // re-read from the store each time
};

DiagnosticSwitches& diagnosticSwitches();
void setDiagnosticSwitches(DiagnosticSwitches* s);  // nullptr restores the settings file
