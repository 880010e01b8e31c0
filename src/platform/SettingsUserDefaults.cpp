/*
 * Stores the user defaults through QSettings, and hands out the instance in force through
 * userDefaults().
 */
#include "platform/SettingsUserDefaults.h"

SettingsUserDefaults::SettingsUserDefaults()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Tavolin2"), QStringLiteral("Tavolin2")))
{
}

SettingsUserDefaults::SettingsUserDefaults(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

QVariant SettingsUserDefaults::value(const QString& key) { return settings_->value(key); }

void SettingsUserDefaults::setValue(const QString& key, const QVariant& value)
{
    settings_->setValue(key, value);
}

void SettingsUserDefaults::remove(const QString& key) { settings_->remove(key); }

bool SettingsUserDefaults::sync()
{
    // QSettings keeps changes in memory at first; syncing writes them out and also reads in what
    // others changed in the file.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

namespace {
UserDefaults* current = nullptr;
} // namespace

UserDefaults& userDefaults()
{
    // The standard store is built on first use, so a replacement set beforehand keeps it from
    // being constructed.
    if (!current) {
        static SettingsUserDefaults standard;
        current = &standard;
    }
    return *current;
}

void setUserDefaults(UserDefaults* d) { current = d; }
