#include "core/app/SignalQuit.h"

#include "platform/Prompter.h"

namespace {
bool quitting = false;
}

bool quittingOnSignal() { return quitting; }

SignalQuitScope::SignalQuitScope() : previous_(&prompter()), wasQuitting_(quitting)
{
    quitting = true;
    // The prompter in force when none is set shows nothing and answers as Escape does.
    setPrompter(nullptr);
}

SignalQuitScope::~SignalQuitScope()
{
    setPrompter(previous_);
    quitting = wasQuitting_;
}
