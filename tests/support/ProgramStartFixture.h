#pragma once
#include "core/app/ClTavo.h"
#include "core/app/InitGlobals.h"
#include "core/company/LockFile.h"
#include "core/files/AtomicWrite.h"
#include "core/messages/MessageBoxes.h"
#include "core/modules/ChangeFlags.h"
#include "core/settings/SaveUserDefaults.h"
#include "core/settings/SecData.h"
#include "core/state/Globals.h"
#include "support/SettingsFixture.h"

// The whole start of a company and its quit through the controller, in a home folder of its own.
class ProgramStartFixture : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ClTavo::adr4c()->setSaveUserDefaults([] { return saveUserDefaults() == 0; });
        setEndProgramWithoutSaving([this] { ++ended; });
        tavo.lockFd = -1;
        ClTavo::adr4c()->awakeFromNib();
    }
    void TearDown() override
    {
        releaseLockFile(tavo.lockFd);
        tavo.lockFd = -1;
        changeFlags().clearAll();
        setEndProgramWithoutSaving(nullptr);
        ClTavo::adr4c()->setSaveUserDefaults(nullptr);
        setAtomicWriteFailureForTest(false);
        SettingsFixture::TearDown();
    }
    // A fresh program run: globals as at program start.
    void start()
    {
        releaseLockFile(tavo.lockFd);
        initGlobals();
        prefs = Dict();
        secData = Dict();
        tavo = TavoSettings();
        ClTavo::adr4c()->iniTavoForMandant(-1);
    }
    // The data folder of the first start.
    QString folder() const { return home() + "Documents/Tavolin2/"; }
    int ended = 0;
};
