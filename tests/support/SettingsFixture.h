#pragma once
#include "core/state/Globals.h"
#include "support/FakeUserDefaults.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A home of its own: HOME and the XDG folders point into a temporary folder, so
// the documents folder and the trash are the test's; user defaults in memory.
class SettingsFixture : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        ASSERT_TRUE(home_.isValid());
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR"})
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path() + "/.config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + "/.local/share"));
        qputenv("XDG_STATE_HOME", QFile::encodeName(home_.path() + "/.local/state"));
        qunsetenv("XDG_DOCUMENTS_DIR");
        setUserDefaults(&defaults);
    }
    void TearDown() override
    {
        setUserDefaults(nullptr);
        for (const auto& s : saved_) {
            if (s.wasSet) qputenv(s.name, s.value);
            else qunsetenv(s.name);
        }
        GlobalsFixture::TearDown();
    }
    QString home() const { return home_.path() + QLatin1Char('/'); }
    // A new folder below the home; answers its path with a final "/".
    QString makeFolder(const QString& rel)
    {
        QString p = home() + rel;
        QDir().mkpath(p);
        return p + QLatin1Char('/');
    }

    FakeUserDefaults defaults;

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QTemporaryDir home_;
    std::vector<Saved> saved_;
};
