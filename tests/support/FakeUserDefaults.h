/*
 * Keeps user defaults in a map that a test can fill and inspect directly; a sync is counted even
 * when failSync makes it report failure, and the values stay.
 */
#pragma once
#include "platform/UserDefaults.h"

#include <QVariantMap>

// User defaults in memory; sync can be made to fail.
class FakeUserDefaults : public UserDefaults {
public:
    QVariant value(const QString& key) override { return values.value(key); }
    void setValue(const QString& key, const QVariant& value) override { values.insert(key, value); }
    void remove(const QString& key) override { values.remove(key); }
    bool sync() override
    {
        ++syncs;
        return !failSync;
    }

    QVariantMap values;
    bool failSync = false;
    int syncs = 0;
};
