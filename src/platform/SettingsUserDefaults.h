#pragma once
#include "platform/UserDefaults.h"

#include <QSettings>
#include <memory>

// The user defaults as an INI file: by default "Tavolin2/Tavolin2.ini" in the
// user's configuration folder, or the file given.
class SettingsUserDefaults : public UserDefaults {
public:
    SettingsUserDefaults();
    explicit SettingsUserDefaults(const QString& iniPath);

    QVariant value(const QString& key) override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    bool sync() override;

private:
    std::unique_ptr<QSettings> settings_;
};
