#pragma once
#include "core/app/Saver.h"
#include "core/company/LockFile.h"
#include "core/crypto/InstallationKeys.h"
#include "core/files/AtomicWrite.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/DataFileModules.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "support/Fakes.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The real saver over the data-file modules in the test's data folder, whose
// lock it holds; every file saved once, so that each has its identity and a
// previous version, and no list marked changed.
class SaverFixture : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        keys = defaultInstallationKeys();
        setInstallationKeys(&keys);
        changeFlags().clearAll();
        useDataFolder(dataFolder(), true);
        tavo.lockFd = takeLockFile(dataFolder());
        ASSERT_GE(tavo.lockFd, 0);
        clearRecordLists();
        addDataFileModules(modules);
        for (const DataFileDescriptor& file : dataFiles()) {
            RecordModule* m = modules.module(file.moduleName);
            m->setUp();
            m->setFilepath(dataFolder() + file.fileName);
        }
        saver = std::make_unique<Saver>(
            modules, Saver::Hooks{[](const QString&, bool) { return IoResult(); }, [] { return true; },
                                  [] { return QString(); }, [] { return IoResult(); },
                                  [this](const QString& path, bool backup) { return writePrefs(path, backup); }});
        ASSERT_FALSE(saver->saveAllFiles(false));
        changeFlags().clearAll();
    }
    void TearDown() override
    {
        setAtomicWriteHookForTest(nullptr);
        saver.reset();
        modules.clear();
        clearRecordLists();
        changeFlags().clearAll();
        releaseLockFile(tavo.lockFd);
        tavo.lockFd = -1;
        setInstallationKeys(nullptr);
        GlobalsFixture::TearDown();
    }

    // The settings' write of a save beside the event loop (the copy's); a test may put its own.
    std::function<IoResult(const QString&, bool)> writePrefs = [](const QString&, bool) { return IoResult(); };
    InstallationKeys keys;
    ModuleSet modules;
    std::unique_ptr<Saver> saver;
};
