/*
 * Answers yes-or-no switches from an INI file in the user's configuration, through a replaceable
 * global object. The file object is created at the first query.
 */
#include "platform/DiagnosticSwitches.h"

#include <QSettings>

namespace {
class SettingsSwitches : public DiagnosticSwitches {
public:
    bool value(const QString& key) override
    {
        if (!settings)
            settings = new QSettings(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("GlobalPreferences"), QStringLiteral("Switches"));
        settings->sync();  // pick up a change made by hand while the program runs
        // A key that is missing reads as false, so a switch is off until someone sets it.
        return settings->value(key, false).toBool();
    }
    QSettings* settings = nullptr;
};

SettingsSwitches settingsSwitches;
DiagnosticSwitches* current = &settingsSwitches;
} // namespace

DiagnosticSwitches& diagnosticSwitches() { return *current; }
void setDiagnosticSwitches(DiagnosticSwitches* s) { current = s ? s : &settingsSwitches; }
