#pragma once
#include <QString>
#include <QVariant>

// The machine-local settings of the program (its company list and the
// dictionary "UserDefDic"), kept outside every data folder.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    // An invalid variant when the key is missing.
    virtual QVariant value(const QString& key) = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    // Writes what was set to the store; false when that failed.
    virtual bool sync() = 0;
};

UserDefaults& userDefaults();
void setUserDefaults(UserDefaults* d);  // nullptr restores the settings file
