#pragma once

class Prompter;

// Shutdown, logout and Ctrl+C (SIGTERM, SIGHUP, SIGINT) end the program
// through its quit, which saves. Nobody is there to answer then: while it
// runs, windows close by their own rule without a question, and a box that
// comes all the same is answered as its Escape key would answer it, without
// being shown (its text goes to the error output).
bool quittingOnSignal();

// Holds that state for its lifetime.
class SignalQuitScope {
public:
    SignalQuitScope();
    ~SignalQuitScope();
    SignalQuitScope(const SignalQuitScope&) = delete;
    SignalQuitScope& operator=(const SignalQuitScope&) = delete;

private:
    Prompter* previous_;
    bool wasQuitting_;
};
