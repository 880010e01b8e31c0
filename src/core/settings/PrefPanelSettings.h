#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <span>

// The settings the settings panel shows in plain fields, check boxes and
// pop-ups, and what each is stored as. The panel names its controls as the
// bindings do, loads them from settingValue and stores what the user changed
// through storeSetting; the settings with a rule of their own (the network
// role, the port, the password, the folders, ...) are the panel's own code.

enum class SettingKind {
    Flag,        // a check box: a flag
    Whole,       // a whole number; 0 shows an empty field
    Hundredths,  // shown as value / 100 ("7,5" for 750)
    Money,       // cents, shown as an amount with two decimals
    Decimal,     // a double; 0.0 shows an empty field
    Text,
    Tag,         // a pop-up: the tag of its item
    Index,       // a pop-up: the index of its item
};

enum class SettingPlace { Prefs, SecData };

struct SettingBinding {
    const char* control;  // the object name of the control
    const char* key;
    SettingKind kind;
    int64_t whole = 0;    // the default of a flag, number or pop-up
    double decimal = 0;   // the default of a decimal
    SettingPlace place = SettingPlace::Prefs;
    // A whole number or hundredths typed outside these is refused (both 0: any).
    int64_t lowest = 0, highest = 0;
};

// The general half (program settings) and the company half.
std::span<const SettingBinding> generalSettingBindings();
std::span<const SettingBinding> companySettingBindings();
// The binding of a control, or null.
const SettingBinding* settingBinding(const QString& control);

// The stored value, or the default of its binding when the key is missing.
// Reading stores nothing: a setting the user does not change stays as it was.
Value settingValue(const SettingBinding& b);
// Stores the value in the binding's kind (a number an old file keeps as a
// 32-bit one stays 32-bit while it fits; money is 32-bit where it fits).
void storeSetting(const SettingBinding& b, const Value& v);
// A company setting read without storing its default.
int64_t settingLong(Key k, int64_t def);
bool settingBool(Key k, bool def);
double settingDouble(Key k, double def);

// Whether the value lies in the binding's range (always without one).
bool settingInRange(const SettingBinding& b, int64_t v);
