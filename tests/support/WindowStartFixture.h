#pragma once
#include "core/shell/AppShell.h"
#include "core/shell/ModuleWindows.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/WindowRegistry.h"
#include "support/ProgramStartFixture.h"

// A program start with its windows (for the widget test programs): the
// application object as the shell and the window registry wired as the
// program wires them; a test installs the modules and windows it starts with.
class WindowStartFixture : public ProgramStartFixture {
protected:
    void SetUp() override
    {
        ProgramStartFixture::SetUp();
        setAppShell(clApp);
        setModuleWindows(&windowRegistry());
    }
    void TearDown() override
    {
        setModuleWindows(nullptr);
        setAppShell(nullptr);
        ProgramStartFixture::TearDown();
    }
};
